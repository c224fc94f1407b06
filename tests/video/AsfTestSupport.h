#pragma once
// Recorded clips for the writer's tests, and the checks of the files they give.
#include "video/AsfWriter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <vector>

namespace AsfTest {

// One H.264 access unit as the recording branch's appsink hands it over.
struct Unit {
    QByteArray data;
    qint64 ptsNs = -1;
    qint64 dtsNs = -1;
    bool key = false;
};

constexpr int kClipFrames = 60;  // 4 s at 15 fps, key frames at 0 and 2 s
constexpr double kClipSeconds = 4.0;

// The clip the recording branch would produce for a 320 x 240 camera, encoded once.
const std::vector<Unit>& Clip();

bool WriteUnit(AsfWriter& writer, const Unit& unit, qint64 ptsNs, qint64 dtsNs);
// The clip from unit first on, with its own times.
bool WriteUnits(AsfWriter& writer, size_t first = 0);

// A second GStreamer pipeline playing the file as fast as it decodes.
struct Playback {
    bool reachedEnd = false;
    int frames = 0;
    double seconds = -1;
};
Playback PlayToEnd(const QString& path);

// Where a key-unit seek of a paused pipeline lands, in seconds; -1 when it fails.
double KeyUnitSeekLandsAt(const QString& path, double seconds);

// What libavformat makes of the file: its duration, and where a seek to the middle lands.
struct Probe {
    double seconds = -1;
    int width = 0;
    int height = 0;
    double firstSeconds = -1;
    double afterSeekSeconds = -1;
};
Probe ProbeFile(const QString& path);
// The time of every packet of the file's one stream, in seconds, in file order.
std::vector<double> PacketTimes(const QString& path);

// The file plays to its end with every frame, lasts what it should and seeks.
// A killed writer may lose its last frame, still in the muxer's unfinished data packet.
void ExpectPlayable(const QString& path, int frames, double seconds, int framesMayLack = 0);

// Waits for a child process, with a deadline; its exit status, or -1.
int WaitForChild(pid_t child);

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(Clip().size(), size_t(kClipFrames));
        ASSERT_TRUE(Clip().front().key);
    }
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace AsfTest
