#include "video/gst/GstMediaEngine.h"

#include "video/gst/GstMediaEngine_Session.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "video/CameraControl.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <gst/app/gstappsink.h>

GstMediaEngine::GstMediaEngine(MediaEngineHost& host) : m_host(host) {}

GstMediaEngine::~GstMediaEngine()
{
    TearDown();
}

const MediaEngineModule* GstMediaEngine::Module()
{
    // The table is static, so the pointer stays valid after the call.
    static const MediaEngineModule module = {
        [](MediaEngineHost& host) -> MediaEngine* { return new GstMediaEngine(host); },
        &SyntheticCamera::Enable,
    };
    return &module;
}

bool GstMediaEngine::Create()
{
    if (m_context) {
        m_destroyAfterHandling = false;  // asked again before the teardown came
        return true;
    }
    if (!EnsureGStreamer())
        return false;
    m_watch = std::make_unique<DeviceWatch>();
    if (!m_watch->Start()) {
        m_watch.reset();
        return false;
    }
    m_context = std::make_unique<QObject>();
    m_frameWakePosted = false;  // a wake-up queued on an earlier context died with it
    m_deviceNotifier = WatchBus(m_watch->Bus());
    m_frames.SetOnStore([this] { OnFrameStored(); });
    EnumerateDevices();
    return true;
}

void GstMediaEngine::Destroy()
{
    if (!m_context)
        return;
    // A listener told from within the engine's own handling: the rest of that handling
    // runs on the engine as it was, and the teardown follows once it returns.
    if (m_handling || m_tellingFrame) {
        m_destroyAfterHandling = true;
        return;
    }
    TearDown();
}

void GstMediaEngine::TearDown()
{
    if (!m_context)
        return;
    m_destroyAfterHandling = false;
    Close();
    // The program is ending: its recording's file is finished first.
    FinishRecordingsNow();
    m_frames.SetOnStore(nullptr);
    m_deviceNotifier = nullptr;
    m_context.reset();
    if (m_watch)
        m_watch->Stop();
    m_watch.reset();
    m_devices.clear();
}

QSocketNotifier* GstMediaEngine::WatchBus(GstBus* bus)
{
    GPollFD pollFd{};
    if (!bus || !m_context)
        return nullptr;
    gst_bus_get_pollfd(bus, &pollFd);
    if (pollFd.fd < 0)
        return nullptr;
    // The descriptor is readable while the bus holds messages: reading them all quiets it.
    auto* notifier = new QSocketNotifier(pollFd.fd, QSocketNotifier::Read, m_context.get());
    notifier->setEnabled(!m_handling);
    QObject::connect(notifier, &QSocketNotifier::activated, m_context.get(), [this] { Handle([this] { HandleEvents(); }); });
    return notifier;
}

void GstMediaEngine::DropNotifier(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    // It may be the one whose signal is being delivered.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

void GstMediaEngine::SetNotifiersEnabled(bool enabled)
{
    for (QSocketNotifier* notifier : {m_deviceNotifier, m_busNotifier})
        if (notifier)
            notifier->setEnabled(enabled);
}

void GstMediaEngine::Handle(const std::function<void()>& work)
{
    if (m_handling) {
        SetNotifiersEnabled(false);
        return;
    }
    // While a listener's dialog runs its own loop, the buses wait: their descriptors
    // would otherwise wake that loop again and again.
    m_handling = true;
    SetNotifiersEnabled(false);
    work();
    m_handling = false;
    if (!m_tellingFrame && std::exchange(m_destroyAfterHandling, false))
        Destroy();
    else
        SetNotifiersEnabled(true);
}

void GstMediaEngine::WhenFree(const std::function<void()>& work)
{
    if (m_handling)
        QTimer::singleShot(100, m_context.get(), [this, work] { WhenFree(work); });
    else
        Handle(work);
}

void GstMediaEngine::OnFrameStored()
{
    // From the streaming thread: one queued call until the interface has taken it.
    if (m_frameWakePosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            m_frameWakePosted = false;
            // Frames go on behind a listener's dialog, so this is no Handle(): still, a
            // teardown asked meanwhile waits until the frame is told.
            const bool outer = !std::exchange(m_tellingFrame, true);
            NotifyFrame();
            if (outer) {
                m_tellingFrame = false;
                if (!m_handling && std::exchange(m_destroyAfterHandling, false))
                    Destroy();
            }
        },
        Qt::QueuedConnection);
}

void GstMediaEngine::NotifyFrame()
{
    const quint64 serial = m_frames.Serial();
    if (serial != m_lastNotifiedFrame) {
        m_lastNotifiedFrame = serial;
        m_host.EngineFrameReady();
    }
}

void GstMediaEngine::SetDisplayActive(bool active)
{
    m_displayActive = active;
    if (m_displayGate)
        g_object_set(m_displayGate.get(), "drop", gboolean(!active), nullptr);
}

void GstMediaEngine::Send(MediaEvent event)
{
    m_host.EngineEvent(event);
}

void GstMediaEngine::SetState(PlayerState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Send(MediaEvent::StateChanged);
}

void GstMediaEngine::ResetState()
{
    m_mode = PlayerMode::None;
    SetState(PlayerState::Idle);
    m_requestedPosition = -1;
    m_lastSoughtPosition = -1;
    m_resumeAfterScrub = false;
    m_scrubStep = -1;
    m_seekInFlight = false;
    m_atEnd = false;
    m_stopPending = false;
    m_lastEventStatus = 0;
    m_lastErrorText.clear();
    m_currentDevice = -1;
    m_currentFormat = -1;
    m_currentLink.clear();
}

bool GstMediaEngine::StartPreview(int deviceIndex, int formatIndex)
{
    if (!OpenDevice(deviceIndex, formatIndex, QString()) || !BeginStart()) {
        Close();
        return false;
    }
    return Starting(PlayerMode::Preview);
}

bool GstMediaEngine::StartRecording(int deviceIndex, int formatIndex, const QString& path)
{
    // The last recording's file is told first, so that its outcome is never another's.
    if (IsRecordingEnding())
        return false;
    const bool sameCameraShown = m_mode == PlayerMode::Preview && m_state == PlayerState::Started
                                 && deviceIndex == m_currentDevice && formatIndex == m_currentFormat;
    if (sameCameraShown) {
        if (!AddRecordingBranch(path))
            return false;
        m_mode = PlayerMode::Recording;
        return true;
    }
    if (!OpenDevice(deviceIndex, formatIndex, path) || !BeginStart()) {
        Close();
        return false;
    }
    return Starting(PlayerMode::Recording);
}

bool GstMediaEngine::StopRecording()
{
    if (m_mode != PlayerMode::Recording)
        return false;
    EndRecording();
    m_mode = PlayerMode::Preview;
    return true;
}

bool GstMediaEngine::PlayFile(const QString& path, const QString& audioSinkDescription)
{
    Close();
    ClearFormats();
    ClearCameraProperties();
    // What cannot be read is known now; what cannot be played, once it has prerolled.
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable() || !EnsureGStreamer())
        return false;
    GstElement* playbin = gst_element_factory_make("playbin", "file");
    GstElement* videoSink = gst_element_factory_make("appsink", "display");
    GError* error = nullptr;
    GstElement* audioSink = gst_parse_bin_from_description(audioSinkDescription.toUtf8().constData(), TRUE, &error);
    if (error)
        g_clear_error(&error);
    if (!playbin || !videoSink || !audioSink) {
        for (GstElement* element : {playbin, videoSink, audioSink})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return false;
    }
    // YUV as the decoders give it: the window converts only what it shows.
    GstMiniRef<GstCaps> yuv(gst_caps_from_string("video/x-raw,format=I420"));
    g_object_set(videoSink, "caps", yuv.get(), "sync", TRUE, "max-buffers", 2u, nullptr);
    m_frames.Attach(GST_APP_SINK(videoSink));
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "video-sink", videoSink, "audio-sink", audioSink, nullptr);
    m_pipeline = AdoptFloating(playbin);
    m_filePath = path;
    // Whether it plays is known once it has prerolled: a file that cannot be played
    // fails then and leaves nothing open behind it.
    if (!StartSession(QString()) || !BeginStart()) {
        Close();
        return false;
    }
    return Starting(PlayerMode::File);
}

bool GstMediaEngine::StartSession(const QString& outputPath)
{
    m_bus.reset(gst_element_get_bus(m_pipeline.get()));
    m_busNotifier = WatchBus(m_bus.get());
    if (!outputPath.isEmpty() && !AddRecordingBranch(outputPath))
        return false;
    return gst_element_set_state(m_pipeline.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
}

bool GstMediaEngine::BeginStart()
{
    // A camera that cannot give the chosen format, or a file that cannot be played,
    // fails only once frames are asked for: that comes as an error on the bus.
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    EndStart();
    m_startTimer = new QTimer(m_context.get());
    m_startTimer->setSingleShot(true);
    // A listener's dialog is open: the start is given up once it has closed.
    QObject::connect(m_startTimer, &QTimer::timeout, m_context.get(), [this] { WhenFree([this] { OnStartTimedOut(); }); });
    m_startTimer->start(kSessionWaitMs);
    return true;
}

bool GstMediaEngine::Starting(PlayerMode mode)
{
    m_mode = mode;
    // The page shows that the session is on its way.
    Send(MediaEvent::StateChanged);
    return true;
}

void GstMediaEngine::EndStart()
{
    if (!m_startTimer)
        return;
    m_startTimer->stop();
    m_startTimer->deleteLater();
    m_startTimer = nullptr;
}

bool GstMediaEngine::StartAt(double seconds)
{
    if (!m_pipeline)
        return false;
    if (IsFileSession()) {
        if (seconds > 0 || m_atEnd)
            SeekTo(seconds);
        m_atEnd = false;
        return gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }
    return m_state == PlayerState::Started || BeginStart();
}

void GstMediaEngine::Resume()
{
    if (!m_pipeline)
        return;
    if (m_atEnd) {
        SeekTo(0);
        m_atEnd = false;
    }
    gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
}

void GstMediaEngine::Pause()
{
    if (m_pipeline)
        gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
}

void GstMediaEngine::Stop()
{
    if (!m_pipeline)
        return;
    // The recording ends on its own, out of the pipeline: a paused sink would hold the
    // end of its stream back.
    StopRecording();
    DetachEndingRecordings();
    gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
    if (IsFileSession())
        SeekTo(0);
    m_atEnd = false;
    m_stopPending = true;
}

bool GstMediaEngine::TogglePlayPause()
{
    // Goes by the state last announced. The result tells whether there is a pipeline, not whether
    // the change succeeded.
    switch (m_state) {
    case PlayerState::Started:
        Pause();
        return m_pipeline != nullptr;
    case PlayerState::Paused:
    case PlayerState::Stopped:
        Resume();
        return m_pipeline != nullptr;
    default:
        return false;
    }
}

bool GstMediaEngine::Close()
{
    bool closed = false;
    if (m_pipeline) {
        EndRecording();
        DetachEndingRecordings();
        gst_bus_set_flushing(m_bus.get(), TRUE);
        closed = gst_element_set_state(m_pipeline.get(), GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
        SetState(PlayerState::Closed);
    }
    EndStart();
    DropNotifier(m_busNotifier);
    m_cameraControl.reset();
    m_frames.Clear();
    m_tee.reset();
    m_displayGate.reset();
    m_pipeline.reset();
    m_bus.reset();
    m_durationCheck.reset();
    m_filePath.clear();
    m_checkedDuration = {};
    m_videoCodec.clear();
    ResetState();
    return closed;
}

double GstMediaEngine::HeaderDuration() const
{
    gint64 duration = 0;
    if (!m_pipeline || !gst_element_query_duration(m_pipeline.get(), GST_FORMAT_TIME, &duration) || duration < 0)
        return 0;
    return duration / 1e9;
}

double GstMediaEngine::GetDuration() const
{
    const double header = HeaderDuration();
    if (!IsFileSession() || header == 0)
        return header;
    // Checked once for what the header says: only a header its data contradicts costs
    // a reading of the file, done away from the interface, which it would freeze for
    // seconds.
    if (header != m_checkedDuration.header) {
        m_durationCheck.reset();
        m_checkedDuration = {header, header};
        if (DurationIsSuspect(m_filePath, header)) {
            m_checkedDuration.seconds = -1;
            const quint64 serial = ++m_durationSerial;
            // Asked through a const call; its answer comes back to the engine itself.
            auto* self = const_cast<GstMediaEngine*>(this);
            m_durationCheck = std::make_unique<DurationCheck>(m_filePath, header, [self, serial](double seconds) {
                QMetaObject::invokeMethod(
                    self->m_context.get(),
                    [self, serial, seconds] { self->WhenFree([self, serial, seconds] { self->OnDurationChecked(serial, seconds); }); },
                    Qt::QueuedConnection);
            });
        }
    }
    return m_checkedDuration.seconds;
}

void GstMediaEngine::OnDurationChecked(quint64 serial, double seconds)
{
    if (!m_durationCheck || serial != m_durationSerial)
        return;
    m_durationCheck.reset();
    m_checkedDuration.seconds = seconds;
    Send(MediaEvent::DurationKnown);
}

double GstMediaEngine::GetPosition() const
{
    // The camera's running time goes back to the start of the preview: a recording
    // counts from its own first frame.
    if (m_recording)
        return RecordedSeconds();
    gint64 position = 0;
    if (!m_pipeline || !gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &position) || position < 0)
        return 0;
    return position / 1e9;
}

bool GstMediaEngine::CanSeek() const
{
    if (!m_pipeline || !IsFileSession())
        return false;
    GstMiniRef<GstQuery> query(gst_query_new_seeking(GST_FORMAT_TIME));
    gboolean seekable = FALSE;
    // A pipeline that does not answer the query counts as not seekable.
    if (gst_element_query(m_pipeline.get(), query.get()))
        gst_query_parse_seeking(query.get(), nullptr, &seekable, nullptr, nullptr);
    return seekable;
}
