#pragma once
// Small media made on the spot, and the engine started on the synthetic camera.
#include "video/MediaTypes.h"
#include "video/VideoFrame.h"

#include <QString>
#include <atomic>
#include <sched.h>
#include <thread>
#include <vector>
#include <QTemporaryDir>

class MediaPlayer;

// The raw I420 format a test source gives at that size and rate.
inline VideoFormat I420Format(int width, int height, int fps)
{
    VideoFormat format;
    format.mediaTypeIndex = 0;
    format.width = quint32(width);
    format.height = quint32(height);
    format.fps = fps;
    format.fpsNumerator = fps;
    format.pixelFormat = QStringLiteral("I420");
    return format;
}

// Encodes `frames` frames of a moving test picture at `fps` into `path` with the
// GStreamer elements named by `encoderAndMuxer` (e.g. "x264enc ! mp4mux"); `pattern`
// is videotestsrc's ("snow" makes big files).
bool MakeTestVideo(const QString& path, int width, int height, int fps, int frames,
                   const QString& encoderAndMuxer = QStringLiteral("x264enc speed-preset=ultrafast key-int-max=15 ! mp4mux"),
                   const QString& pattern = QStringLiteral("ball"));

// Makes the ASF file's header announce 2^62 ns more than it lasts, as a damaged play
// duration would; false when the file has no such header.
bool DamageAsfPlayDuration(const QString& path);

// Starts the engine with the synthetic camera plugged in and files played without a
// sound device; the camera's index, -1 when the engine or the camera is missing.
int StartOnSyntheticCamera(MediaPlayer& player);

// A small file system of its own (tmpfs), to fill up; Mounted() is false where the
// test may not mount one (no privilege), and the caller skips.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }
    bool MakeReadOnly() const;
    // Takes space with a file until about `leftBytes` are free.
    bool FillUntil(qint64 leftBytes, const QString& name = QStringLiteral("filler")) const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// An I420 frame of noise (every pixel different from its neighbours, so a sample taken
// from the wrong place shows) with its planes' rows padded as decoders pad them.
VideoFrame MakeYuvFrame(QSize size, bool fullRange = true, double kr = 0.299, double kb = 0.114);

// A machine too busy for the camera: every thread of the process, those started
// meanwhile too, runs on one core that busy threads share with it. Ends with the object.
class StarvedCpu {
public:
    explicit StarvedCpu(int busyThreads);
    ~StarvedCpu();
    StarvedCpu(const StarvedCpu&) = delete;
    StarvedCpu& operator=(const StarvedCpu&) = delete;

private:
    void PinAll(const cpu_set_t& set) const;

    cpu_set_t m_original{};
    cpu_set_t m_core{};
    std::atomic<bool> m_running{true};
    std::vector<std::thread> m_busy;
    std::thread m_pinner;
};
