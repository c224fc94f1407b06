#include "video/AsfWriter.h"

#include "video/AsfBackend.h"
#include "platform/ProgramModule.h"

namespace {
// Loads the module beside the program once; null, with the reason, when it cannot.
const AsfBackend* Backend(QString* error)
{
    return ProgramModuleTable<AsfBackend>(QStringLiteral("libzelvio_libav.so"), ZELVIO_ASF_BACKEND_ENTRY,
                                          QStringLiteral("no writer in it"), error);
}

std::atomic<qint64> g_lowSpaceBytes{kLowSpaceBytes};
}

void AsfWriter::SetLowSpaceBytes(qint64 bytes)
{
    g_lowSpaceBytes = bytes;
}

AsfWriter::AsfWriter() = default;

AsfWriter::~AsfWriter() = default;

bool AsfWriter::Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator)
{
    const AsfBackend* backend = Backend(&m_loadError);
    if (!backend)
        return false;
    if (!m_backend)
        m_backend.reset(backend->createWriter());
    backend->setLowSpaceBytes(g_lowSpaceBytes);
    return m_backend->Open(finalPath, width, height, fpsNumerator, fpsDenominator);
}

bool AsfWriter::Write(const quint8* data, qsizetype size, qint64 ptsNs, qint64 dtsNs, bool keyFrame)
{
    return m_backend && m_backend->Write(data, size, ptsNs, dtsNs, keyFrame);
}

bool AsfWriter::Finish()
{
    return m_backend && m_backend->Finish();
}

bool AsfWriter::IsOpen() const
{
    return m_backend && m_backend->IsOpen();
}

QString AsfWriter::Error() const
{
    return m_backend ? m_backend->Error() : m_loadError;
}

qint64 AsfWriter::FramesWritten() const
{
    return m_backend ? m_backend->FramesWritten() : 0;
}

RecordingOutcome AsfWriter::Outcome() const
{
    return m_backend ? m_backend->Outcome() : RecordingOutcome();
}

bool AsfWriter::LowOnSpace() const
{
    return m_backend && m_backend->LowOnSpace();
}

RepairReport RepairUnfinishedRecordings(const QString& folder, const std::atomic<bool>* stop)
{
    const AsfBackend* backend = Backend(nullptr);
    return backend ? backend->repairUnfinishedRecordings(folder, stop) : RepairReport();
}
