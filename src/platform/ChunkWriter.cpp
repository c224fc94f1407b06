#include "platform/ChunkWriter.h"

#include <QIODevice>

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

bool WriteRowChunks(QIODevice& device, int rows, int chunkRows, qsizetype rowBytes,
                    const std::function<void(int first, int count, uint8_t* chunk)>& fill)
{
    if (rows <= 0)
        return true;
    const int chunks = (rows + chunkRows - 1) / chunkRows;
    const auto countOf = [&](int chunk) { return std::min(chunkRows, rows - chunk * chunkRows); };
    std::vector<uint8_t> buffers[2];
    for (std::vector<uint8_t>& buffer : buffers)
        buffer.resize(size_t(rowBytes) * size_t(std::min(chunkRows, rows)));
    const auto write = [&](int chunk) {
        const qint64 bytes = qint64(countOf(chunk)) * rowBytes;
        return device.write(reinterpret_cast<const char*>(buffers[chunk % 2].data()), bytes) == bytes;
    };
    if (chunks == 1) { // nothing to overlap
        fill(0, rows, buffers[0].data());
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
            fill(chunk * chunkRows, countOf(chunk), buffers[chunk % 2].data());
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
