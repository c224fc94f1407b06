#pragma once
// The ASF writer over libavformat, in the module the program loads on first use.
#include "video/AsfBackend.h"

#include <memory>

class LibavAsfWriter : public AsfWriterBackend {
public:
    LibavAsfWriter();
    ~LibavAsfWriter() override;

    bool Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator) override;
    bool Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame) override;
    bool Finish() override;
    bool IsOpen() const override;
    QString Error() const override;
    qint64 FramesWritten() const override;
    RecordingOutcome Outcome() const override;
    bool LowOnSpace() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

RepairReport LibavRepairUnfinishedRecordings(const QString& folder, const std::atomic<bool>* stop);
// The free space below which the writers opened from then on are low on space.
void LibavSetLowSpaceBytes(qint64 bytes);
