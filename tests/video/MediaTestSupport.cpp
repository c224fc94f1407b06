#include "MediaTestSupport.h"

#include "video/EventPump.h"
#include "video/gst/GstSupport.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <QDir>
#include <chrono>
#include <QFile>
#include <QStorageInfo>
#include <QtEndian>
#include <memory>
#include <sys/mount.h>
#include <vector>

SmallDisk::SmallDisk(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    m_mounted = m_dir.isValid()
                && mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::MakeReadOnly() const
{
    return m_mounted
           && mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                    nullptr) == 0;
}

bool SmallDisk::FillUntil(qint64 leftBytes, const QString& name) const
{
    QFile file(FilePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 free = QStorageInfo(Path()).bytesAvailable();
    const QByteArray block(4096, 'f');
    for (qint64 written = 0; written + leftBytes < free; written += block.size())
        if (file.write(block) != block.size())
            return false;
    return file.flush();
}


bool MakeTestVideo(const QString& path, int width, int height, int fps, int frames, const QString& encoderAndMuxer,
                   const QString& pattern)
{
    if (!EnsureGStreamer())
        return false;
    const QString description = QStringLiteral("videotestsrc num-buffers=%1 pattern=%7 ! video/x-raw,width=%2,height=%3,framerate=%4/1"
                                               " ! videoconvert ! %5 ! filesink location=\"%6\"")
                                    .arg(frames).arg(width).arg(height).arg(fps).arg(encoderAndMuxer, path, pattern);
    GError* error = nullptr;
    GstRef<GstElement> pipeline = AdoptFloating(gst_parse_launch(description.toUtf8().constData(), &error));
    if (error) {
        g_clear_error(&error);
        return false;
    }
    GstRef<GstBus> bus(gst_element_get_bus(pipeline.get()));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    GstMiniRef<GstMessage> end(gst_bus_timed_pop_filtered(bus.get(), 30 * GST_SECOND,
                                                          GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return end && GST_MESSAGE_TYPE(end.get()) == GST_MESSAGE_EOS;
}

bool DamageAsfPlayDuration(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const QByteArray fileProperties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    const qsizetype at = bytes.indexOf(fileProperties);
    if (at < 0 || at + 72 > bytes.size())
        return false;
    // The play duration, in 100 ns, follows the object's header, file id, size, date and packet count.
    const quint64 playDuration = qFromLittleEndian<quint64>(bytes.constData() + at + 64);
    qToLittleEndian<quint64>(playDuration + (quint64(1) << 62) / 100, bytes.data() + at + 64);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

int StartOnSyntheticCamera(MediaPlayer& player)
{
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
    SyntheticCamera::Enable();
    return player.Create() ? player.FindSupportedCamera() : -1;
}

VideoFrame MakeYuvFrame(QSize size, bool fullRange, double kr, double kb)
{
    struct Storage {
        std::vector<uint8_t> y, u, v;
    };
    auto storage = std::make_shared<Storage>();
    auto planes = std::make_shared<VideoFrame::Yuv420>();
    // Odd sizes round up: a width of 5 needs 3 chroma samples.
    const int chromaWidth = (size.width() + 1) / 2, chromaHeight = (size.height() + 1) / 2;
    planes->yStride = size.width() + 16;
    planes->uStride = planes->vStride = chromaWidth + 8;
    // A fixed seed repeats the same noise on every run. It must not be zero, or the shifts would
    // yield only zeros.
    quint32 noise = 2463534242u;
    const auto fill = [&](std::vector<uint8_t>& plane, int stride, int rows) {
        plane.resize(size_t(stride) * size_t(rows));
        for (uint8_t& byte : plane) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            byte = uint8_t(noise);
        }
    };
    fill(storage->y, planes->yStride, size.height());
    fill(storage->u, planes->uStride, chromaHeight);
    fill(storage->v, planes->vStride, chromaHeight);
    planes->y = storage->y.data();
    planes->u = storage->u.data();
    planes->v = storage->v.data();
    planes->size = size;
    planes->kr = kr;
    planes->kb = kb;
    planes->fullRange = fullRange;
    // The plane pointers point into `storage`, so the frame has to keep it alive.
    planes->keeper = storage;
    return VideoFrame(std::move(planes));
}

StarvedCpu::StarvedCpu(int busyThreads)
{
    sched_getaffinity(0, sizeof m_original, &m_original);
    CPU_ZERO(&m_core);
    CPU_SET(std::max(0, sched_getcpu()), &m_core);
    PinAll(m_core);
    for (int i = 0; i < busyThreads; ++i)
        m_busy.emplace_back([this] {
            std::atomic<unsigned> spin{0};
            while (m_running.load(std::memory_order_relaxed))
                spin.fetch_add(1, std::memory_order_relaxed);
        });
    // Threads the pipelines start later may come from a thread pinned before, or not.
    m_pinner = std::thread([this] {
        while (m_running) {
            PinAll(m_core);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

StarvedCpu::~StarvedCpu()
{
    m_running = false;
    m_pinner.join();
    for (std::thread& thread : m_busy)
        thread.join();
    PinAll(m_original);
}

void StarvedCpu::PinAll(const cpu_set_t& set) const
{
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sched_setaffinity(pid_t(task.toInt()), sizeof set, &set);
}
