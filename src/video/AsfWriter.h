#pragma once
// Writes H.264 access units (Annex B byte stream) into an ASF (.wmv) file through
// libavformat. The file is written as NAME.part and takes its final name only once
// its trailer (index, duration) is written, so a cut recording is never mistaken
// for a finished one.
#include "video/AsfBackend.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <memory>

// The recorded frame size: the camera's frame fitted inside 1920 x 1080, never
// enlarged, rounded half away from zero (2592 x 1944 gives 1440 x 1080), then
// both sides made even for the encoder.
inline QSize RecordingFrameSize(quint32 width, quint32 height)
{
    double scale = 1;
    if (width != 0 && height != 0)
        scale = std::min({1920.0 / width, 1080.0 / height, 1.0});
    // std::lround rounds halves away from zero.
    auto fitted = [scale](quint32 side) -> int {
        const long rounded = std::lround(side * scale);
        // 4:2:0 encoding needs even sides: drop the odd last row or column, so the
        // size never grows past the fitted one; a single pixel becomes two.
        return rounded == 1 ? 2 : int(rounded & ~1L);
    };
    return QSize(fitted(width), fitted(height));
}

class AsfWriter : public AsfWriterBackend {
public:
    AsfWriter();
    ~AsfWriter() override;  // an unfinished file is finished
    AsfWriter(const AsfWriter&) = delete;
    AsfWriter& operator=(const AsfWriter&) = delete;

    // Prepares finalPath + ".part"; the header is written with the first key frame.
    // Fails (with Error()) when either name is taken: nothing is ever written over.
    bool Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator) override;
    // One access unit; timestamps in nanoseconds of the stream's running time, a
    // negative one unknown.
    // Called from a streaming thread; units before the first key frame are dropped.
    bool Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame) override;
    // Writes the trailer and renames the file; false (with Error()) when that fails.
    bool Finish() override;
    bool IsOpen() const override;
    QString Error() const override;
    qint64 FramesWritten() const override;
    RecordingOutcome Outcome() const override;
    bool LowOnSpace() const override;
    // The free space below which the writers opened from then on are low on space;
    // kLowSpaceBytes unless set. The tests set it so that their own small disks, not the
    // machine's free space, decide when a recording warns.
    static void SetLowSpaceBytes(qint64 bytes);

private:
    std::unique_ptr<AsfWriterBackend> m_backend;
    QString m_loadError;
};

// Repairs recordings left unfinished in a folder (a crash, a power cut): each
// NAME.part is copied packet by packet into NAME with a proper index and duration,
// then removed. A NAME.part that cannot be read, or whose NAME exists, is left
// alone; so is one whose copy would not fit on the disk, which the report names.
// Setting `stop` ends the work soon after: the file being copied is left as it was,
// for the next start.
RepairReport RepairUnfinishedRecordings(const QString& folder, const std::atomic<bool>* stop = nullptr);
