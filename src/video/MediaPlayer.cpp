#include "video/MediaPlayer.h"

#include "document/DocumentFiles.h"
#include "platform/ImageEncoders.h"
#include "video/AsfWriter.h"
#include "video/CameraControl.h"
#include "video/CameraMemory.h"
#include "platform/ProgramModule.h"

#include <algorithm>
#include <mutex>

FirstUse<MediaPlayer> g_mediaPlayer;

namespace {

constinit const MediaEngineModule* g_linkedEngine = nullptr;

QString& EngineModulePath()
{
    static QString path;
    return path;
}

QString& AudioSinkDescription()
{
    static QString description = QStringLiteral("autoaudiosink");
    return description;
}

// The engine linked in, else the module beside the program, kept once it has loaded
// (a failure is tried again at the next call); null, with the reason, when it cannot be.
const MediaEngineModule* EngineModule(QString& error)
{
    if (g_linkedEngine)
        return g_linkedEngine;
    static std::mutex mutex;
    static const MediaEngineModule* loaded = nullptr;
    const std::lock_guard lock(mutex);
    if (loaded)
        return loaded;
    const QString path = EngineModulePath().isEmpty() ? ProgramModulePath(QStringLiteral("libzelvio_gst.so"))
                                                       : EngineModulePath();
    auto entry = reinterpret_cast<MediaEngineEntry>(FindModuleEntry(path, ZELVIO_MEDIA_ENGINE_ENTRY, error));
    loaded = entry ? entry() : nullptr;
    if (entry && !loaded)
        error = ModuleLoadError(path, QStringLiteral("no engine in it"));
    return loaded;
}

const std::vector<CaptureDevice> kNoDevices;
const std::vector<VideoFormat> kNoFormats;
const std::vector<CameraProperty> kNoProperties;

} // namespace

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer()
{
    // Listeners may still hear the session close.
    Destroy();
}

void MediaPlayer::SetAudioSinkDescription(const QString& description)
{
    AudioSinkDescription() = description;
}

void MediaPlayer::SetEngineModulePath(const QString& path)
{
    EngineModulePath() = path;
}

void MediaPlayer::UseLinkedEngine(const MediaEngineModule* module)
{
    g_linkedEngine = module;
}

bool MediaPlayer::Create(bool syntheticCamera)
{
    const MediaEngineModule* module = EngineModule(m_loadError);
    if (!module)
        return false;
    if (!m_engine) {
        m_engine.reset(module->createEngine(*this));
        m_engine->SetDisplayActive(m_displayActive);
    }
    if (m_engine->IsCreated())
        return true;
    // The camera has to be there before the device watch starts.
    if (syntheticCamera)
        module->enableSyntheticCamera();
    return m_engine->Create();
}

void MediaPlayer::SetDisplayActive(bool active)
{
    m_displayActive = active;
    if (m_engine)
        m_engine->SetDisplayActive(active);
}

void MediaPlayer::Destroy()
{
    if (m_engine)
        m_engine->Destroy();
}

bool MediaPlayer::PlayFile(const QString& path)
{
    return m_engine && m_engine->PlayFile(path, AudioSinkDescription());
}

bool MediaPlayer::SaveSnapshot(const QString& path)
{
    const QString mimeType = ExportMimeTypeForPath(path);
    const QImage frame = LatestFrame().convertToFormat(QImage::Format_RGB32);
    if (mimeType.isEmpty() || frame.isNull())
        return false;
    // The frame's rows as a top-down 32-bit bitmap, so the program's own encoders write
    // it in place (a failed save leaves nothing half-written).
    BitmapInfoHeader header = {};
    header.size = sizeof header;
    header.width = frame.width();
    header.height = -frame.height();
    header.planes = 1;
    header.bitCount = 32;
    header.compression = kDibRgb;
    return SaveDibAs(&header, frame.constBits(), path, mimeType, kSnapshotJpegQuality);
}

std::optional<QSize> MediaPlayer::GetNativeVideoSize() const
{
    const VideoFrame frame = LatestVideoFrame();
    if (frame.IsNull())
        return std::nullopt;
    return frame.Size();
}

const std::vector<CaptureDevice>& MediaPlayer::Devices() const
{
    return m_engine ? m_engine->Devices() : kNoDevices;
}

const std::vector<VideoFormat>& MediaPlayer::Formats() const
{
    return m_engine ? m_engine->Formats() : kNoFormats;
}

const std::vector<CameraProperty>& MediaPlayer::CameraProperties() const
{
    return m_engine ? m_engine->CameraProperties() : kNoProperties;
}

std::unique_ptr<CameraControl> MediaPlayer::OpenControlsOf(int deviceIndex) const
{
    return m_engine ? m_engine->OpenControlsOf(deviceIndex) : nullptr;
}

bool MediaPlayer::GetCameraProperty(int position, qint32& value, bool& automatic) const
{
    value = 0;
    automatic = false;
    return m_engine && m_engine->GetCameraProperty(position, value, automatic);
}

int MediaPlayer::FormatToOpen(int deviceIndex)
{
    const std::vector<CaptureDevice>& devices = Devices();
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()) || !EnumerateFormats(deviceIndex))
        return std::max(0, g_selectedFormatIndex);
    const int count = int(Formats().size());
    const std::optional<int32_t> remembered = CameraMemory(devices[size_t(deviceIndex)].link).Format();
    if (remembered && *remembered >= 0 && *remembered < count)
        return *remembered;
    if (g_selectedFormatIndex >= 0 && g_selectedFormatIndex < count)
        return g_selectedFormatIndex;
    return g_supportedCameraFound ? GetOfferedFormats().defaultIndex : 0;
}

void MediaPlayer::EngineEvent(MediaEvent event)
{
    for (const MediaPlayerSignal& told : kMediaPlayerSignals)
        if (told.event == event)
            Q_EMIT(this->*told.signal)();
}

void MediaPlayer::CameraControlsOpened()
{
    const QString link = CurrentDeviceLink();
    if (link.isEmpty())
        return;
    const CameraMemory memory(link);
    const std::vector<CameraProperty>& properties = CameraProperties();
    for (int position = 0; position < int(properties.size()); ++position) {
        const CameraProperty& property = properties[size_t(position)];
        const std::optional<CameraMemory::Control> control = memory.ControlOf(property.number);
        if (!control)
            continue;
        // A manual value switches the automatic mode off before it is written.
        if (control->automatic && property.autoSupported)
            m_engine->SetCameraProperty(position, control->value, true);
        else
            m_engine->SetCameraProperty(position, std::clamp(control->value, property.minimum, property.maximum), false);
    }
}

std::unique_ptr<AsfWriterBackend> MediaPlayer::CreateRecordingWriter()
{
    return std::make_unique<AsfWriter>();
}
