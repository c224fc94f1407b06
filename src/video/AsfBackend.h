#pragma once
// The ASF writer's libav side lives in a module loaded beside the program on first
// use: libavformat and libavcodec bring in over a hundred libraries, whose loading
// would otherwise delay every start of the program by far more than it takes to show
// its window.
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

// The encoder's bit rate, which the free space is measured against.
constexpr qint64 kRecordingBitsPerSecond = 20000 * 1000;
// Below about two minutes of recording, the user is warned.
constexpr qint64 kLowSpaceBytes = 120 * kRecordingBitsPerSecond / 8;

// How a recording ended, as far as the file goes.
enum class RecordingEnd {
    Saved,            // finished under its name
    NothingRecorded,  // no picture arrived: no file was left
    CutShort,         // stopped before the user asked; `path` holds what was kept, if anything
};
enum class RecordingCut {
    None,
    DiskFull,     // stopped with room left for the index, or a write found the disk full
    FolderGone,   // the library folder disappeared
    WriteFailed,  // any other refused write; `error` has the system's words
    CameraLost,   // the camera stopped sending pictures
};
struct RecordingOutcome {
    RecordingEnd end = RecordingEnd::NothingRecorded;
    RecordingCut cut = RecordingCut::None;
    QString path;        // the file holding the recording; empty when none is left
    bool finished = false;  // `path` has its index and duration; else it is a NAME.part left for the repair
    double seconds = 0;  // what `path` holds
    qint64 frames = 0;
    QString error;  // the system's words for what cut it short ("File too large")
};

// The unfinished recordings of a folder that were put right, and those left for
// lack of room (each with the space its copy needs and what was free).
struct RepairReport {
    struct Lacking {
        QString path;
        qint64 neededBytes = 0;
        qint64 freeBytes = 0;
    };
    QStringList repaired;
    std::vector<Lacking> lackingSpace;
};

class AsfWriterBackend {
public:
    virtual ~AsfWriterBackend() = default;  // an unfinished file is finished
    virtual bool Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator) = 0;
    virtual bool Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame) = 0;
    virtual bool Finish() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString Error() const = 0;
    virtual qint64 FramesWritten() const = 0;
    // How the recording stands: while it is open, `end` is CutShort once the writer
    // has stopped by itself (the disk filled, a write failed) and the file is as far
    // as it will go. Safe from any thread.
    virtual RecordingOutcome Outcome() const = 0;
    // True once the free space fell below about two minutes of recording.
    virtual bool LowOnSpace() const = 0;
};

// What the module hands over.
struct AsfBackend {
    AsfWriterBackend* (*createWriter)();
    RepairReport (*repairUnfinishedRecordings)(const QString& folder, const std::atomic<bool>* stop);
    void (*setLowSpaceBytes)(qint64 bytes);
};

// The module's entry point.
#define ZELVIO_ASF_BACKEND_ENTRY "ZelvioAsfBackend"
using AsfBackendEntry = const AsfBackend* (*)();
