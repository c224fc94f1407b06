#include "video/gst/GstMediaEngine.h"

#include "video/gst/GstMediaEngine_Session.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "video/CameraControl.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <gst/app/gstappsink.h>

namespace {
// A pipeline whose start or stop takes longer than this is given up.
constexpr int kSessionWaitMs = 5000;

// Marks a pipeline failed as soon as an element posts an error, from whatever thread,
// so that a start waiting for the picture gives up at once.
GstBusSyncReply WatchForErrors(GstBus*, GstMessage* message, gpointer failed)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        static_cast<std::atomic<bool>*>(failed)->store(true);
    return GST_BUS_PASS;
}
}

GstMediaEngine::GstMediaEngine(MediaEngineHost& host) : m_host(host) {}

GstMediaEngine::~GstMediaEngine()
{
    Destroy();
}

const MediaEngineModule* GstMediaEngine::Module()
{
    static const MediaEngineModule module = {
        [](MediaEngineHost& host) -> MediaEngine* { return new GstMediaEngine(host); },
        &SyntheticCamera::Enable,
    };
    return &module;
}

bool GstMediaEngine::Create()
{
    if (m_timer)
        return true;
    if (!EnsureGStreamer())
        return false;
    m_watch = std::make_unique<DeviceWatch>();
    if (!m_watch->Start()) {
        m_watch.reset();
        return false;
    }
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(10);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (!m_pumpEnabled)
            return;
        // A listener that opens a modal dialog must not see the pump run again inside it.
        m_pumpEnabled = false;
        HandleEvents();
        m_pumpEnabled = true;
    });
    m_timer->start();
    EnumerateDevices();
    return true;
}

void GstMediaEngine::Destroy()
{
    if (!m_timer)
        return;
    m_timer.reset();
    Close();
    if (m_watch)
        m_watch->Stop();
    m_watch.reset();
    m_devices.clear();
}

void GstMediaEngine::Send(int code)
{
    m_host.EngineNotify(code);
}

void GstMediaEngine::SetState(PlayerState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Send(kStateChanged);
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
    m_pumpEnabled = true;
    m_currentDevice = -1;
    m_currentFormat = -1;
    m_currentLink.clear();
}

bool GstMediaEngine::StartPreview(int deviceIndex, int formatIndex)
{
    if (!OpenDevice(deviceIndex, formatIndex, QString()) || !StartAt(0)) {
        Close();
        return false;
    }
    m_mode = PlayerMode::Preview;
    return true;
}

bool GstMediaEngine::StartRecording(int deviceIndex, int formatIndex, const QString& path)
{
    const bool sameCameraShown = m_mode == PlayerMode::Preview && m_state == PlayerState::Started
                                 && deviceIndex == m_currentDevice && formatIndex == m_currentFormat;
    if (sameCameraShown) {
        if (!AddRecordingBranch(path))
            return false;
        m_mode = PlayerMode::Recording;
        return true;
    }
    if (!OpenDevice(deviceIndex, formatIndex, path) || !StartAt(0)) {
        Close();
        return false;
    }
    m_mode = PlayerMode::Recording;
    return true;
}

bool GstMediaEngine::StopRecording()
{
    if (m_mode != PlayerMode::Recording)
        return false;
    const bool finished = RemoveRecordingBranch();
    m_mode = PlayerMode::Preview;
    return finished;
}

bool GstMediaEngine::PlayFile(const QString& path, const QString& audioSinkDescription)
{
    Close();
    ClearFormats();
    ClearCameraProperties();
    if (!EnsureGStreamer())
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
    // A file that cannot be played leaves nothing open behind it.
    auto FailStart = [this] {
        Close();
        return false;
    };
    m_pipeline = AdoptFloating(playbin);
    m_filePath = path;
    if (!StartSession(QString()))
        return FailStart();
    // Preroll now, so that an unplayable file is known before the page shows it.
    gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
    const QDeadlineTimer deadline(kSessionWaitMs);
    GstState current = GST_STATE_NULL;
    while (true) {
        const GstStateChangeReturn result = gst_element_get_state(m_pipeline.get(), &current, nullptr, 10 * GST_MSECOND);
        if (result == GST_STATE_CHANGE_FAILURE || m_pipelineFlags->failed || deadline.hasExpired())
            return FailStart();
        if (result == GST_STATE_CHANGE_SUCCESS && current == GST_STATE_PAUSED)
            break;
    }
    if (!StartAt(0))
        return FailStart();
    m_mode = PlayerMode::File;
    return true;
}

bool GstMediaEngine::StartSession(const QString& outputPath)
{
    m_bus.reset(gst_element_get_bus(m_pipeline.get()));
    m_pipelineFlags = std::make_unique<Pipeline>();
    gst_bus_set_sync_handler(m_bus.get(), WatchForErrors, &m_pipelineFlags->failed, nullptr);
    if (!outputPath.isEmpty() && !AddRecordingBranch(outputPath))
        return false;
    return gst_element_set_state(m_pipeline.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
}

bool GstMediaEngine::WaitForPlaying()
{
    const QDeadlineTimer deadline(kSessionWaitMs);
    while (!deadline.hasExpired()) {
        GstState current = GST_STATE_NULL;
        const GstStateChangeReturn result = gst_element_get_state(m_pipeline.get(), &current, nullptr, 10 * GST_MSECOND);
        if (result == GST_STATE_CHANGE_FAILURE || m_pipelineFlags->failed)
            return false;
        if (result == GST_STATE_CHANGE_SUCCESS && current == GST_STATE_PLAYING)
            return true;
    }
    return false;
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
    // A camera that cannot give the chosen format fails only once frames are asked for.
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    return WaitForPlaying();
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
    // The recording ends first, while its frames still flow: a paused sink would hold
    // the end of its stream back.
    StopRecording();
    gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
    if (IsFileSession())
        SeekTo(0);
    m_atEnd = false;
    m_stopPending = true;
}

bool GstMediaEngine::TogglePlayPause()
{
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
        if (m_recording)
            RemoveRecordingBranch();
        gst_bus_set_flushing(m_bus.get(), TRUE);
        closed = gst_element_set_state(m_pipeline.get(), GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
        SetState(PlayerState::Closed);
    }
    m_cameraControl.reset();
    m_frames.Clear();
    m_tee.reset();
    m_pipeline.reset();
    m_bus.reset();
    m_pipelineFlags.reset();
    m_filePath.clear();
    m_videoCodec.clear();
    ResetState();
    return closed;
}

double GstMediaEngine::GetDuration() const
{
    gint64 duration = 0;
    if (!m_pipeline || !gst_element_query_duration(m_pipeline.get(), GST_FORMAT_TIME, &duration) || duration < 0)
        return 0;
    return duration / 1e9;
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
    if (gst_element_query(m_pipeline.get(), query.get()))
        gst_query_parse_seeking(query.get(), nullptr, &seekable, nullptr, nullptr);
    return seekable;
}
