#include "pixels/ChunkWriter.h"

#include <QFileDevice>
#include <QIODevice>

#include <fcntl.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

// Enough for the disk to write in large requests, little beside what a save writes.
constexpr qint64 kWriteBehindBytes = qint64(8) << 20;

} // namespace

void WriteBehind::Written(const QFileDevice& file, qint64 end)
{
    if (file.handle() < 0 || end - m_started < kWriteBehindBytes)
        return;
    // Only a hint: the bytes reach the disk anyway, and a failure shows in the writes.
    ::sync_file_range(file.handle(), m_started, end - m_started, SYNC_FILE_RANGE_WRITE);
    m_started = end;
}

bool WriteRowChunks(QIODevice& device, int rows, int chunkRows, qsizetype rowBytes,
                    const std::function<void(int first, int count, uint8_t* chunk)>& fill)
{
    if (rows <= 0)
        return true;
    const int chunks = (rows + chunkRows - 1) / chunkRows;
    const auto countOf = [&](int chunk) { return std::min(chunkRows, rows - chunk * chunkRows); };
    // Not cleared: every byte is made before it is written.
    std::unique_ptr<uint8_t[]> buffers[2];
    for (std::unique_ptr<uint8_t[]>& buffer : buffers)
        buffer = std::make_unique_for_overwrite<uint8_t[]>(size_t(rowBytes) * size_t(std::min(chunkRows, rows)));
    const auto write = [&](int chunk) {
        const qint64 bytes = qint64(countOf(chunk)) * rowBytes;
        return device.write(reinterpret_cast<const char*>(buffers[chunk % 2].get()), bytes) == bytes;
    };
    if (chunks == 1) { // nothing to overlap
        fill(0, rows, buffers[0].get());
        return write(0);
    }

    std::counting_semaphore<2> free(2);
    std::counting_semaphore<2> filled(0);
    std::atomic<bool> stop{false};
    std::thread maker([&] {
        for (int chunk = 0; chunk < chunks; ++chunk) {
            free.acquire();
            if (stop.load())
                return;
            fill(chunk * chunkRows, countOf(chunk), buffers[chunk % 2].get());
            filled.release();
        }
    });
    bool written = true;
    for (int chunk = 0; chunk < chunks && written; ++chunk) {
        filled.acquire();
        written = write(chunk);
        if (!written)
            stop.store(true);
        free.release();
    }
    maker.join();
    return written;
}

bool WritePieces(QIODevice& device, std::span<const WritePiece> pieces)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file || file->handle() < 0 || !file->flush()) {
        for (const WritePiece& piece : pieces)
            if (device.write(static_cast<const char*>(piece.data), piece.bytes) != piece.bytes)
                return false;
        return true;
    }
    // Behind the device's back, from where it stands; it is moved past them at the end.
    const qint64 start = file->pos();
    qint64 total = 0;
    WriteBehind behind;
    std::vector<iovec> vectors;
    vectors.reserve(std::min<size_t>(pieces.size(), IOV_MAX));
    for (size_t first = 0; first < pieces.size();) {
        const size_t count = std::min<size_t>(pieces.size() - first, IOV_MAX);
        vectors.clear();
        for (size_t i = first; i < first + count; ++i)
            if (pieces[i].bytes > 0)
                vectors.push_back({const_cast<void*>(pieces[i].data), size_t(pieces[i].bytes)});
        first += count;
        for (iovec* next = vectors.data(); next != vectors.data() + vectors.size();) {
            const ssize_t written = ::writev(file->handle(), next, int(vectors.data() + vectors.size() - next));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            total += written;
            // A short write: on from the first byte not written.
            for (size_t left = size_t(written); left > 0;) {
                const size_t taken = std::min(left, next->iov_len);
                next->iov_base = static_cast<char*>(next->iov_base) + taken;
                next->iov_len -= taken;
                left -= taken;
                if (next->iov_len == 0)
                    ++next;
            }
            while (next != vectors.data() + vectors.size() && next->iov_len == 0)
                ++next;
            behind.Written(*file, start + total);
        }
    }
    return file->seek(start + total);
}
