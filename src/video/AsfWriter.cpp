#include "video/AsfWriter.h"

#include "video/AsfBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <mutex>

namespace {
// Loads the module beside the program once; null, with the reason, when it cannot.
const AsfBackend* Backend(QString* error)
{
    static std::once_flag once;
    static const AsfBackend* backend = nullptr;
    static QString failure;
    std::call_once(once, [] {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libzelvio_libav.so");
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        auto entry = module ? reinterpret_cast<AsfBackendEntry>(dlsym(module, ZELVIO_ASF_BACKEND_ENTRY)) : nullptr;
        backend = entry ? entry() : nullptr;
        if (!backend)
            failure = QStringLiteral("Cannot load %1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(dlerror()));
        // The module stays loaded for the life of the process.
    });
    if (!backend && error)
        *error = failure;
    return backend;
}
}

AsfWriter::AsfWriter() = default;

AsfWriter::~AsfWriter() = default;

bool AsfWriter::Open(const QString& finalPath, int width, int height, int fpsNumerator, int fpsDenominator)
{
    if (!m_backend) {
        const AsfBackend* backend = Backend(&m_loadError);
        if (!backend)
            return false;
        m_backend.reset(backend->createWriter());
    }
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

QStringList RepairUnfinishedRecordings(const QString& folder, const std::atomic<bool>* stop)
{
    const AsfBackend* backend = Backend(nullptr);
    return backend ? backend->repairUnfinishedRecordings(folder, stop) : QStringList();
}
