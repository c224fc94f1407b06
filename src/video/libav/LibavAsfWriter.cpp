/*
 * Records H.264 access units into an ASF file that carries a .part name until it is complete. Open
 * creates the file and its stream, and Write holds back the header until a key frame brings the
 * parameter sets, then turns each unit into a packet with times counted from the first. Finish
 * writes the trailer and renames the file. The public methods share one mutex, and the first
 * failure is remembered so that later writes are refused.
 */
#include "video/libav/LibavAsfWriter.h"

#include "video/libav/LibavSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The sequence and picture parameter sets of an Annex B access unit, each behind a
// four-byte start code, as the ASF muxer wants them in the stream's extradata.
QByteArray ParameterSets(const quint8* data, qsizetype size)
{
    // Gives the index just past the next 00 00 01 at or after from, or -1 when there is none.
    auto payloadAfterStartCode = [&](qsizetype from) -> qsizetype {
        for (qsizetype i = from; i + 2 < size; ++i) {
            if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
                return i + 3;
        }
        return -1;
    };
    QByteArray sets;
    bool sequence = false;
    bool picture = false;
    for (qsizetype begin = payloadAfterStartCode(0); begin >= 0 && begin < size;) {
        const qsizetype next = payloadAfterStartCode(begin);
        // In 00 00 00 01 67 AA 00 00 00 01 68 BB the payloads begin at 4 and 10. The first end is
        // 10 - 3 = 7, and trimming the zero at 6 leaves the bytes 67 AA.
        qsizetype end = next < 0 ? size : next - 3;
        while (end > begin && data[end - 1] == 0)  // the next start code's leading zero
            --end;
        // The low five bits of the first byte are the NAL unit type: 0x67 gives 7, a sequence set,
        // 0x68 gives 8, a picture set, and 0x65 gives 5, a slice.
        const int type = data[begin] & 0x1f;
        if (type >= 1 && type <= 5)  // slices come after the parameter sets
            break;
        if (type == 7 || type == 8) {
            sequence = sequence || type == 7;
            picture = picture || type == 8;
            sets.append("\0\0\0\1", 4);
            sets.append(reinterpret_cast<const char*>(data + begin), end - begin);
        }
        begin = next;
    }
    // One kind without the other cannot start a decoder, so the result is then empty.
    return sequence && picture ? sets : QByteArray();
}

constexpr AVRational kNanoseconds{1, 1000000000};

} // namespace

// The helpers in here take no lock: the caller must already hold the mutex, which is not
// recursive.
struct LibavAsfWriter::Impl {
    mutable std::mutex mutex;
    AsfOutput output;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    FileWriteLock partLock;
    QString finalPath;
    QString partPath;
    QString error;
    AVRational frameRate{0, 1};
    bool open = false;
    bool headerWritten = false;
    bool failed = false;
    // Source time of the first packet, subtracted from the later ones so the file starts at zero.
    qint64 originNs = 0;
    int64_t lastDts = AV_NOPTS_VALUE;  // in the stream's time base
    // The unrounded source time, kept beside lastDts to place units that carry no time; -1 means
    // none yet.
    qint64 lastDtsNs = -1;
    qint64 frames = 0;

    ~Impl() { av_packet_free(&packet); }

    // Keeps the text of the first failure, since later ones are usually its consequences. Returns
    // false so callers can return it directly.
    bool Fail(const QString& text)
    {
        if (!failed)
            error = text;
        failed = true;
        return false;
    }
    bool WriteHeader(const quint8* data, qsizetype size);
    bool WritePacket(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame);
    // The stream belongs to the output context and dies with it, so both are cleared together.
    void Close() { output.reset(); stream = nullptr; }
};

LibavAsfWriter::LibavAsfWriter() : m_impl(std::make_unique<Impl>()) {}

LibavAsfWriter::~LibavAsfWriter()
{
    // IsOpen has released the mutex again by the time Finish takes it.
    if (IsOpen())
        Finish();
}

bool LibavAsfWriter::Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator)
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.mutex);
    // A refused second Open changes only the error text; the running recording goes on.
    if (d.open) {
        d.error = QStringLiteral("A recording into %1 is still open").arg(QDir::toNativeSeparators(d.finalPath));
        return false;
    }
    d.finalPath = finalPath;
    d.partPath = finalPath + QStringLiteral(".part");
    d.error.clear();
    d.headerWritten = false;
    d.failed = false;
    d.lastDts = AV_NOPTS_VALUE;
    d.lastDtsNs = -1;
    d.frames = 0;
    if (width <= 0 || height <= 0) {
        d.error = QStringLiteral("Cannot record a %1 x %2 picture").arg(width).arg(height);
        return false;
    }
    // Never write over an earlier recording, nor over a cut one awaiting its repair.
    for (const QString& taken : {d.finalPath, d.partPath}) {
        if (QFileInfo::exists(taken)) {
            d.error = QStringLiteral("Cannot record into %1: the file already exists").arg(QDir::toNativeSeparators(taken));
            return false;
        }
    }
    if (!d.packet)
        d.packet = av_packet_alloc();
    d.output = CreateAsfOutput(d.partPath, &d.error);
    if (!d.output || !d.packet)
        return false;
    // LibavRepairUnfinishedRecordings passes over a .part file whose lock it cannot get, which
    // keeps it away from a recording in progress.
    d.partLock.Acquire(d.partPath);
    d.stream = avformat_new_stream(d.output.get(), nullptr);
    if (!d.stream) {
        d.error = QStringLiteral("Out of memory");
        d.Close();
        QFile::remove(d.partPath);
        d.partLock.Release();
        return false;
    }
    AVCodecParameters* parameters = d.stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_H264;
    parameters->codec_tag = 0;
    parameters->width = width;
    parameters->height = height;
    d.stream->time_base = AVRational{1, 1000};
    if (fpsNumerator > 0 && fpsDenominator > 0) {
        d.frameRate = AVRational{fpsNumerator, fpsDenominator};
        d.stream->avg_frame_rate = d.frameRate;
    } else {
        // A numerator of 0 marks the rate as unknown; WritePacket then gives no duration and
        // spaces untimed units by 1 ms.
        d.frameRate = AVRational{0, 1};
    }
    d.open = true;
    return true;
}

// False has two meanings: without parameter sets failed stays unset and a later key frame may try
// again, while a real error sets it.
bool LibavAsfWriter::Impl::WriteHeader(const quint8* data, qsizetype size)
{
    const QByteArray sets = ParameterSets(data, size);
    if (sets.isEmpty())
        return false;
    AVCodecParameters* parameters = stream->codecpar;
    // libav requires zeroed padding behind extradata, as its readers may run past the end. The
    // buffer belongs to the codec parameters and is freed with them.
    parameters->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters->extradata)
        return Fail(QStringLiteral("Out of memory"));
    memcpy(parameters->extradata, sets.constData(), sets.size());
    parameters->extradata_size = int(sets.size());
    const int result = avformat_write_header(output.get(), nullptr);
    if (result < 0)
        return Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(partPath), AvErrorText(result)));
    headerWritten = true;
    return true;
}

bool LibavAsfWriter::Impl::WritePacket(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame)
{
    // The header may have changed the time base (the ASF muxer forces 1/1000).
    const AVRational base = stream->time_base;
    // At 30/1 and a base of 1/1000 this is 33.
    const int64_t frameDuration = frameRate.num > 0 ? av_rescale_q(1, av_inv_q(frameRate), base) : 0;
    // A unit with only one of its two times uses it for both.
    if (dtsNs < 0)
        dtsNs = ptsNs;
    if (ptsNs < 0)
        ptsNs = dtsNs;
    if (dtsNs < 0) {
        // No time at all: one frame after the previous unit, counted in nanoseconds
        // so that rounding does not add up.
        const qint64 frameNs = frameRate.num > 0 ? av_rescale(1000000000, frameRate.den, frameRate.num) : 1000000;
        dtsNs = ptsNs = lastDtsNs < 0 ? 0 : lastDtsNs + frameNs;
    }
    if (lastDts == AV_NOPTS_VALUE)
        originNs = dtsNs;
    int64_t dts = av_rescale_q_rnd(dtsNs - originNs, kNanoseconds, base, AV_ROUND_NEAR_INF);
    int64_t pts = av_rescale_q_rnd(ptsNs - originNs, kNanoseconds, base, AV_ROUND_NEAR_INF);
    // The muxer refuses a time that does not move forward; rounding to milliseconds
    // or a jittery source can produce one.
    if (lastDts != AV_NOPTS_VALUE && dts <= lastDts)
        dts = lastDts + 1;
    dts = std::max<int64_t>(dts, 0);
    // A picture cannot be shown before it is decoded, and the muxer rejects such a packet: if dts
    // was pushed to 41, a pts of 40 becomes 41 too.
    pts = std::max(pts, dts);

    av_packet_unref(packet);
    if (av_new_packet(packet, int(size)) < 0)
        return Fail(QStringLiteral("Out of memory"));
    memcpy(packet->data, data, size);
    packet->stream_index = stream->index;
    packet->pts = pts;
    packet->dts = dts;
    packet->duration = frameDuration;
    if (keyFrame)
        packet->flags |= AV_PKT_FLAG_KEY;
    int result = av_interleaved_write_frame(output.get(), packet);
    if (result >= 0) {
        // Handed to the system at once, so a crash loses at most this frame.
        avio_flush(output->pb);
        // I/O errors are kept in the context, so a write that seemed to succeed can still show its
        // failure here.
        result = output->pb->error;
    }
    if (result < 0)
        return Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(partPath), AvErrorText(result)));
    // Updated only after success. lastDts holds the adjusted time the muxer saw, lastDtsNs the
    // source's own.
    lastDts = dts;
    lastDtsNs = dtsNs;
    ++frames;
    return true;
}

bool LibavAsfWriter::Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame)
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.mutex);
    if (!d.open || d.failed || !data || size <= 0)
        return false;
    // Units before the first usable key frame are dropped, yet Write returns true for them, since
    // waiting is no failure. They do not count as frames.
    if (!d.headerWritten) {
        // A decoder can start only at a key frame carrying the parameter sets.
        if (!keyFrame || !d.WriteHeader(data, size))
            return !d.failed;
    }
    return d.WritePacket(data, size, ptsNs, dtsNs, keyFrame);
}

bool LibavAsfWriter::Finish()
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.mutex);
    if (!d.open) {
        d.error = QStringLiteral("No recording is open");
        return false;
    }
    // Cleared first, so whatever the outcome a new Open is accepted.
    d.open = false;
    // Without a header the file holds no packets to repair, so it is deleted.
    if (!d.headerWritten) {
        d.Close();
        QFile::remove(d.partPath);
        d.partLock.Release();
        if (!d.failed)
            d.error = QStringLiteral("Nothing was recorded into %1: no key frame arrived").arg(QDir::toNativeSeparators(d.finalPath));
        return false;
    }
    if (!d.failed) {
        int result = av_write_trailer(d.output.get());
        if (result >= 0) {
            avio_flush(d.output->pb);
            result = d.output->pb->error;
        }
        // Closing can report a late write error, so it comes before the rename that declares the
        // file complete.
        if (result >= 0)
            result = avio_closep(&d.output->pb);
        if (result < 0)
            d.Fail(QStringLiteral("Cannot finish %1: %2").arg(QDir::toNativeSeparators(d.partPath), AvErrorText(result)));
    }
    d.Close();
    // A failed file keeps its .part name: what reached the disk is repaired at the next start.
    const bool finished = !d.failed && RenameWithoutReplacing(d.partPath, d.finalPath, &d.error);
    // The lock is held across the rename, so a repair cannot pick up the .part file in between.
    d.partLock.Release();
    return finished;
}

bool LibavAsfWriter::IsOpen() const
{
    std::lock_guard guard(m_impl->mutex);
    return m_impl->open;
}

QString LibavAsfWriter::Error() const
{
    std::lock_guard guard(m_impl->mutex);
    return m_impl->error;
}

// The count survives Finish and is reset by the next Open.
qint64 LibavAsfWriter::FramesWritten() const
{
    std::lock_guard guard(m_impl->mutex);
    return m_impl->frames;
}
