#pragma once
// The ASF writer's libav side lives in a module loaded beside the program on first
// use: libavformat and libavcodec bring in over a hundred libraries, whose loading
// would otherwise delay every start of the program by far more than it takes to show
// its window.
#include <QString>
#include <atomic>
#include <QStringList>

class AsfWriterBackend {
public:
    virtual ~AsfWriterBackend() = default;  // an unfinished file is finished
    virtual bool Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator) = 0;
    virtual bool Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame) = 0;
    virtual bool Finish() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString Error() const = 0;
    virtual qint64 FramesWritten() const = 0;
};

// What the module hands over.
struct AsfBackend {
    AsfWriterBackend* (*createWriter)();
    QStringList (*repairUnfinishedRecordings)(const QString& folder, const std::atomic<bool>* stop);
};

// The module's entry point.
#define ZELVIO_ASF_BACKEND_ENTRY "ZelvioAsfBackend"
using AsfBackendEntry = const AsfBackend* (*)();
