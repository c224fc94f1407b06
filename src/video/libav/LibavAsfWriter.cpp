#include "video/libav/LibavAsfWriter.h"

#include "platform/UniqueFilePath.h"
#include "video/libav/LibavSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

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

// Room kept for what the trailer writes (the last data packet, the index) when the
// disk fills: the file is finished before the disk is full.
constexpr qint64 kTrailerReserveBytes = 1 << 20;
constexpr qint64 kIndexBytesPerFrame = 16;
// Below this at the start nothing is recorded: the recording would end at once.
constexpr qint64 kStartMinimumBytes = 2 * kTrailerReserveBytes;
std::atomic<qint64> g_lowSpaceBytes{kLowSpaceBytes};

RecordingCut CutOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return RecordingCut::DiskFull;
    case ENOENT:
    case ESTALE: return RecordingCut::FolderGone;
    default: return RecordingCut::WriteFailed;
    }
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether a name is taken, a symbolic link (dangling or not) included.
bool NameTaken(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

} // namespace

struct LibavAsfWriter::Impl {
    mutable std::mutex mutex;
    AsfOutput output;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    FileWriteLock partLock;
    QString finalPath;
    QString partPath;
    dev_t partDevice = 0;  // which file partPath was when this writer created it
    ino_t partInode = 0;
    QString error;
    AVRational frameRate{0, 1};
    bool open = false;
    bool headerWritten = false;
    bool failed = false;
    bool stopped = false;  // the writer ended the recording itself; `outcome` says how
    bool lowSpace = false;
    RecordingOutcome outcome;
    qint64 originNs = 0;
    int64_t lastDts = AV_NOPTS_VALUE;  // in the stream's time base
    qint64 lastDtsNs = -1;
    qint64 frames = 0;
    double seconds = 0;

    ~Impl() { av_packet_free(&packet); }

    bool Fail(const QString& text)
    {
        if (!failed)
            error = text;
        failed = true;
        return false;
    }
    bool WriteHeader(const quint8* data, qsizetype size);
    bool WritePacket(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame);
    bool RoomFor(qsizetype size);
    bool Complete(RecordingCut cut);
    void Abandon(RecordingCut cut, bool keepPart, int cause = 0);
    bool RenameToFinal(QString* saved, int* cause);
    void Close() { output.reset(); stream = nullptr; }
    // Removes NAME.part when it is still the file this writer created: a folder made
    // again under the same name may hold another one.
    void RemoveOwnPart()
    {
        struct stat info {};
        if (lstat(QFile::encodeName(partPath).constData(), &info) == 0 && info.st_dev == partDevice && info.st_ino == partInode)
            QFile::remove(partPath);
    }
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
    if (d.open) {
        d.error = QStringLiteral("A recording into %1 is still open").arg(QDir::toNativeSeparators(d.finalPath));
        return false;
    }
    d.finalPath = finalPath;
    d.partPath = finalPath + QStringLiteral(".part");
    d.error.clear();
    d.headerWritten = false;
    d.failed = false;
    d.stopped = false;
    d.lowSpace = false;
    d.outcome = RecordingOutcome();
    d.lastDts = AV_NOPTS_VALUE;
    d.lastDtsNs = -1;
    d.frames = 0;
    d.seconds = 0;
    if (width <= 0 || height <= 0) {
        d.error = QStringLiteral("Cannot record a %1 x %2 picture").arg(width).arg(height);
        return false;
    }
    // Never write over an earlier recording, nor over a cut one awaiting its repair.
    for (const QString& taken : {d.finalPath, d.partPath}) {
        if (NameTaken(taken)) {
            d.error = QStringLiteral("Cannot record into %1: the file already exists").arg(QDir::toNativeSeparators(taken));
            return false;
        }
    }
    if (!d.packet)
        d.packet = av_packet_alloc();
    if (!d.packet) {
        d.error = QStringLiteral("Out of memory");
        return false;
    }
    d.output = CreateAsfOutput(d.partPath, &d.error);
    if (!d.output)
        return false;
    struct stat created {};
    fstat(OutputDescriptor(d.output.get()), &created);
    d.partDevice = created.st_dev;
    d.partInode = created.st_ino;
    const qint64 free = FreeBytesOf(OutputDescriptor(d.output.get()));
    if (free >= 0 && free < kStartMinimumBytes) {
        d.error = QStringLiteral("Cannot record into %1: %2").arg(QDir::toNativeSeparators(d.finalPath),
                                                                 SystemText(ENOSPC));
        d.Close();
        d.RemoveOwnPart();
        return false;
    }
    d.lowSpace = free >= 0 && free < g_lowSpaceBytes;
    d.partLock.Acquire(d.partPath);
    d.stream = avformat_new_stream(d.output.get(), nullptr);
    if (!d.stream) {
        d.error = QStringLiteral("Out of memory");
        d.Close();
        d.RemoveOwnPart();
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
        d.frameRate = AVRational{0, 1};
    }
    d.open = true;
    return true;
}

bool LibavAsfWriter::Impl::WriteHeader(const quint8* data, qsizetype size)
{
    const QByteArray sets = ParameterSets(data, size);
    if (sets.isEmpty())
        return false;
    AVCodecParameters* parameters = stream->codecpar;
    parameters->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters->extradata)
        return Fail(QStringLiteral("Out of memory"));
    memcpy(parameters->extradata, sets.constData(), sets.size());
    parameters->extradata_size = int(sets.size());
    const int result = avformat_write_header(output.get(), nullptr);
    if (result < 0) {
        const int cause = OutputWriteError(output.get());
        Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(partPath), AvErrorText(result)));
        Abandon(CutOf(cause), false, cause);  // nothing worth keeping yet
        return false;
    }
    headerWritten = true;
    return true;
}

bool LibavAsfWriter::Impl::WritePacket(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame)
{
    // The header may have changed the time base (the ASF muxer forces 1/1000).
    const AVRational base = stream->time_base;
    const int64_t frameDuration = frameRate.num > 0 ? av_rescale_q(1, av_inv_q(frameRate), base) : 0;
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
        result = output->pb->error;
    }
    if (result < 0) {
        const int cause = OutputWriteError(output.get());
        Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(partPath), AvErrorText(result)));
        // What reached the disk stays as NAME.part, which the next start repairs.
        Abandon(cause ? CutOf(cause) : RecordingCut::WriteFailed, true, cause);
        return false;
    }
    lastDts = dts;
    lastDtsNs = dtsNs;
    ++frames;
    seconds = av_q2d(base) * double(dts + std::max<int64_t>(frameDuration, 0));
    return true;
}

// Checks, before a unit of `size` bytes, that the file's name is still there and that
// the disk has room for it and the trailer; otherwise ends the recording (finished
// when it has a picture) and gives false.
bool LibavAsfWriter::Impl::RoomFor(qsizetype size)
{
    const int fd = OutputDescriptor(output.get());
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && info.st_nlink == 0) {
        // The folder (or the file) was deleted: what is written goes nowhere.
        error = QStringLiteral("Cannot write %1: the folder %2 was removed")
                    .arg(QDir::toNativeSeparators(partPath), QDir::toNativeSeparators(QFileInfo(partPath).absolutePath()));
        Abandon(RecordingCut::FolderGone, false);
        return false;
    }
    const qint64 free = FreeBytesOf(fd);
    if (free < 0)
        return true;
    lowSpace = lowSpace || free < g_lowSpaceBytes;
    // The muxer adds a little to each unit as it cuts it into data packets.
    const qint64 needed = size + size / 16 + kTrailerReserveBytes + frames * kIndexBytesPerFrame;
    if (free >= needed)
        return true;
    error = QStringLiteral("Stopped recording %1: %2").arg(QDir::toNativeSeparators(finalPath),
                                                          SystemText(ENOSPC));
    if (headerWritten)
        Complete(RecordingCut::DiskFull);
    else
        Abandon(RecordingCut::DiskFull, false);
    return false;
}

// Writes the trailer and gives the file its name: the recording's end, whether the
// user asked for it or the writer had to stop.
bool LibavAsfWriter::Impl::Complete(RecordingCut cut)
{
    stopped = cut != RecordingCut::None;
    int result = av_write_trailer(output.get());
    const int cause = OutputWriteError(output.get());
    const int closed = CloseOutputFile(output.get());
    if (result >= 0)
        result = closed;
    Close();
    outcome.frames = frames;
    outcome.seconds = seconds;
    outcome.end = cut == RecordingCut::None ? RecordingEnd::Saved : RecordingEnd::CutShort;
    outcome.cut = cut;
    if (result < 0) {
        Fail(QStringLiteral("Cannot finish %1: %2").arg(QDir::toNativeSeparators(partPath), AvErrorText(result)));
        // The data packets before the failure are whole; the repair gives them an index.
        outcome.end = RecordingEnd::CutShort;
        outcome.cut = cut != RecordingCut::None ? cut : CutOf(cause ? cause : AVUNERROR(result));
        outcome.path = partPath;
        outcome.error = SystemText(cause ? cause : AVUNERROR(result));
        partLock.Release();
        return false;
    }
    QString saved;
    int renameError = 0;
    const bool renamed = RenameToFinal(&saved, &renameError);
    partLock.Release();
    if (!renamed) {
        failed = true;
        outcome.end = RecordingEnd::CutShort;
        outcome.cut = QFileInfo(QFileInfo(partPath).absolutePath()).isDir() ? CutOf(renameError) : RecordingCut::FolderGone;
        outcome.path = NameTaken(partPath) ? partPath : QString();
        outcome.error = SystemText(renameError);
        return false;
    }
    outcome.path = saved;
    outcome.finished = true;
    return true;
}

// Ends the recording without a trailer: the file is removed, or kept as NAME.part
// for the repair at the next start.
void LibavAsfWriter::Impl::Abandon(RecordingCut cut, bool keepPart, int cause)
{
    Close();
    stopped = true;
    failed = true;
    outcome.end = RecordingEnd::CutShort;
    outcome.cut = cut;
    outcome.frames = keepPart ? frames : 0;
    outcome.seconds = keepPart ? seconds : 0;
    outcome.error = cause ? SystemText(cause) : error;
    if (!keepPart || frames == 0)
        RemoveOwnPart();
    outcome.path = keepPart && frames > 0 && NameTaken(partPath) ? partPath : QString();
    partLock.Release();
}

// The final name, or the next free one when another file took it meanwhile: the
// rename never replaces a file.
bool LibavAsfWriter::Impl::RenameToFinal(QString* saved, int* cause)
{
    QString target = finalPath;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && !target.isEmpty(); ++attempt) {
        if (RenameWithoutReplacing(partPath, target, &error, cause)) {
            *saved = target;
            return true;
        }
        if (*cause != EEXIST)
            return false;
        const QFileInfo info(finalPath);
        target = UniqueFilePath(info.absolutePath(), info.fileName(), UniqueName::Reserve);
    }
    return false;
}

bool LibavAsfWriter::Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame)
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.mutex);
    if (!d.open || d.failed || d.stopped || !data || size <= 0)
        return false;
    if (!d.headerWritten && !keyFrame)
        return true;  // a decoder can start only at a key frame carrying the parameter sets
    if (!d.RoomFor(size))
        return false;
    if (!d.headerWritten && !d.WriteHeader(data, size))
        return !d.failed;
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
    d.open = false;
    if (d.stopped)
        return d.outcome.finished;
    if (!d.headerWritten) {
        d.Close();
        d.RemoveOwnPart();
        d.partLock.Release();
        if (!d.failed)
            d.error = QStringLiteral("Nothing was recorded into %1: no key frame arrived").arg(QDir::toNativeSeparators(d.finalPath));
        d.outcome = RecordingOutcome();
        d.outcome.error = d.error;
        return false;
    }
    return d.Complete(RecordingCut::None);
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

RecordingOutcome LibavAsfWriter::Outcome() const
{
    std::lock_guard guard(m_impl->mutex);
    return m_impl->outcome;
}

bool LibavAsfWriter::LowOnSpace() const
{
    std::lock_guard guard(m_impl->mutex);
    return m_impl->lowSpace;
}

void LibavSetLowSpaceBytes(qint64 bytes)
{
    g_lowSpaceBytes = bytes;
}
