#include "video/MediaPlayer.h"

#include "app/Strings.h"
#include "document/DocumentFiles.h"
#include "pixels/ImageEncoders.h"
#include "video/AsfWriter.h"
#include "video/CameraControl.h"
#include "video/CameraMemory.h"
#include "platform/ProgramModule.h"

#include <QDateTime>

#include <algorithm>
#include <mutex>

FirstUse<MediaPlayer> g_mediaPlayer;

namespace {

// Initialised at compile time, so a pointer set by another file's static initialiser before main
// is not overwritten afterwards.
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
    // Held through the whole load, so that two threads calling at once cannot both load the module
    // or see a half-made result.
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

// The engine before there is one: nothing open, every action fails.
class NoEngine final : public MediaEngine {
public:
    bool Create() override { return false; }
    void Destroy() override {}
    bool IsCreated() const override { return false; }
    QString LastErrorText() const override { return {}; }
    void HandleEvents() override {}
    void SetDisplayActive(bool) override {}

    void EnumerateDevices() override {}
    const std::vector<CaptureDevice>& Devices() const override { return m_devices; }
    const std::vector<VideoFormat>& Formats() const override { return m_formats; }
    bool EnumerateFormats(int) override { return false; }
    void ClearFormats() override {}
    void ClearCameraProperties() override {}
    const std::vector<CameraProperty>& CameraProperties() const override { return m_properties; }
    std::unique_ptr<CameraControl> OpenControlsOf(int) const override { return nullptr; }
    bool GetCameraProperty(int, qint32& value, bool& automatic) const override
    {
        value = 0;
        automatic = false;
        return false;
    }
    bool SetCameraProperty(int, qint32, bool) override { return false; }
    int CurrentDeviceIndex() const override { return -1; }
    int CurrentFormatIndex() const override { return -1; }
    QString CurrentDeviceLink() const override { return {}; }

    VideoFrame LatestVideoFrame() const override { return {}; }
    quint64 FrameSerial() const override { return 0; }
    qint64 LatestFrameTime() const override { return -1; }
    PlayerMode Mode() const override { return PlayerMode::None; }
    PlayerState State() const override { return PlayerState::Idle; }
    bool IsStarting() const override { return false; }
    quint32 LastEventStatus() const override { return 0; }
    double GetPosition() const override { return 0; }
    bool StartAt(double) override { return false; }
    void Resume() override {}
    void Pause() override {}
    void Stop() override {}
    bool Close() override { return false; }

    bool StartPreview(int, int) override { return false; }
    bool StartRecording(int, int, const QString&) override { return false; }
    bool StopRecording() override { return false; }
    bool OpenDevice(int, int, const QString&) override { return false; }
    QString RecordingPath() const override { return {}; }
    bool IsRecordingEnding() const override { return false; }
    qint64 DroppedFrames() const override { return 0; }
    RecordingOutcome LastRecordingOutcome() const override { return {}; }

    bool PlayFile(const QString&, const QString&) override { return false; }
    bool TogglePlayPause() override { return false; }
    void ScrubTo(double) override {}
    bool IsScrubbing() const override { return false; }
    int SeekCount() const override { return 0; }
    double GetDuration() const override { return 0; }
    bool CanSeek() const override { return false; }
    QString VideoCodec() const override { return {}; }

private:
    const std::vector<CaptureDevice> m_devices;
    const std::vector<VideoFormat> m_formats;
    const std::vector<CameraProperty> m_properties;
};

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

// Has no effect on a module that is already loaded, since EngineModule returns that one before it
// looks at the path.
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
    // The sink is read at each call, so a changed description applies from the next file played.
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
    return SaveDibAs(&header, frame.constBits(), path, mimeType, kSnapshotJpegQuality, SnapshotInfo());
}

StillInfo MediaPlayer::SnapshotInfo() const
{
    StillInfo still;
    still.taken = QDateTime::currentDateTime();
    // A file's frame has no camera of its own.
    const int device = Capture().CurrentDeviceIndex();
    const std::vector<CaptureDevice>& devices = Capture().Devices();
    if ((Session().Mode() == PlayerMode::Preview || Session().Mode() == PlayerMode::Recording) && device >= 0
        && device < int(devices.size())) {
        still.model = devices[size_t(device)].name;
        if (IsSupportedCamera(devices[size_t(device)]))
            still.make = UiString(Str::MakerName);
    }
    return still;
}

std::optional<QSize> MediaPlayer::GetNativeVideoSize() const
{
    const VideoFrame frame = Session().LatestVideoFrame();
    if (frame.IsNull())
        return std::nullopt;
    return frame.Size();
}

MediaEngine& MediaPlayer::Current() const
{
    static NoEngine none;
    return m_engine ? *m_engine : none;
}

int MediaPlayer::FormatToOpen(int deviceIndex)
{
    const std::vector<CaptureDevice>& devices = Capture().Devices();
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()) || !Capture().EnumerateFormats(deviceIndex))
        return std::max(0, g_selectedFormatIndex);
    const int count = int(Capture().Formats().size());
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
    const QString link = m_engine->CurrentDeviceLink();
    if (link.isEmpty())
        return;
    const CameraMemory memory(link);
    const std::vector<CameraProperty>& properties = m_engine->CameraProperties();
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
    // Creating the writer loads nothing yet; its module is loaded when Open is called.
    return std::make_unique<AsfWriter>();
}
