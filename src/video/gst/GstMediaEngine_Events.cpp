// What the buses bring: device events and pipeline messages turned into session states,
// notifications and the steps of a scrub.
#include "video/gst/GstMediaEngine.h"

#include "video/CameraControl.h"

#include <cmath>
#include <cstring>

namespace {
// A scrub is over when the last seek went where the bar is now, to this precision.
constexpr double kScrubPrecision = 1.0 / (1 << 23);

// An error as a status word for the message that shows it: the high bit, then the
// error's domain (1 core, 2 library, 3 resource, 4 stream) and its code.
quint32 StatusOf(const GError* error)
{
    quint32 domain = 0;
    if (error->domain == GST_CORE_ERROR)
        domain = 1;
    else if (error->domain == GST_LIBRARY_ERROR)
        domain = 2;
    else if (error->domain == GST_RESOURCE_ERROR)
        domain = 3;
    else if (error->domain == GST_STREAM_ERROR)
        domain = 4;
    return 0x80040000u | (domain << 8) | (quint32(error->code) & 0xff);
}
}

void GstMediaEngine::HandleEvents()
{
    OnDeviceEvents();
    WatchRecording();
    // The whole queue at each wake-up: a preroll alone posts dozens of messages.
    while (m_bus) {
        GstMessage* message = gst_bus_pop(m_bus.get());
        if (!message)
            break;
        HandleMessage(message);
        gst_message_unref(message);
    }
    if (m_stopPending && m_pipeline) {
        GstState current = GST_STATE_NULL;
        if (gst_element_get_state(m_pipeline.get(), &current, nullptr, 0) == GST_STATE_CHANGE_SUCCESS
            && current == GST_STATE_PAUSED) {
            m_stopPending = false;
            SetState(PlayerState::Stopped);
        }
    }
    NotifyFrame();
}

void GstMediaEngine::HandleMessage(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STATE_CHANGED: {
        if (GST_MESSAGE_SRC(message) != GST_OBJECT_CAST(m_pipeline.get()))
            return;
        GstState oldState, newState;
        gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
        if (oldState == GST_STATE_READY && newState == GST_STATE_PAUSED) {
            OnReady();
        } else if (newState == GST_STATE_PLAYING) {
            EndStart();
            SetState(PlayerState::Started);
            // A target that came while the scrub resumed starts it over: else it would be lost.
            if (m_scrubStep == 6)
                SetScrubStep(std::abs(m_requestedPosition - m_lastSoughtPosition) < kScrubPrecision ? -1 : 1);
        } else if (oldState == GST_STATE_PLAYING && newState == GST_STATE_PAUSED) {
            if (!m_stopPending)
                SetState(PlayerState::Paused);
            if (m_scrubStep == 1)
                SetScrubStep(3);
        }
        return;
    }
    case GST_MESSAGE_ASYNC_DONE:
        if (m_seekInFlight) {
            m_seekInFlight = false;
            // The seek has shown its frame: go where the bar is now, or end the scrub.
            if (m_scrubStep == 3) {
                if (std::abs(m_requestedPosition - m_lastSoughtPosition) < kScrubPrecision)
                    SetScrubStep(m_resumeAfterScrub ? 6 : -1);
                else
                    SetScrubStep(3);
            }
        }
        return;
    case GST_MESSAGE_EOS:
        m_atEnd = true;
        SetState(PlayerState::Stopped);
        return;
    case GST_MESSAGE_ERROR:
        HandleError(message);
        return;
    default:
        return;
    }
}

void GstMediaEngine::HandleError(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    m_lastEventStatus = StatusOf(error);
    m_lastErrorText = QString::fromUtf8(error->message);
    const bool cameraLost = !IsFileSession() && error->domain == GST_RESOURCE_ERROR;
    g_clear_error(&error);
    g_free(debug);
    if (cameraLost) {
        // A pulled-out camera also fails its pipeline; when its removal is already
        // known, that is what the page is told.
        OnDeviceEvents();
        if (!m_pipeline)
            return;
    }
    const bool starting = IsStarting();
    // The pipeline has stopped feeding the recording: finish the file with what it got.
    EndRecording(RecordingCut::CameraLost);
    Send(MediaEvent::SessionFailed);
    // A session that never played has nothing to show: it goes, once its listeners know why.
    if (starting && m_pipeline)
        CloseFailedStart();
}

void GstMediaEngine::CloseFailedStart()
{
    const quint32 status = m_lastEventStatus;
    const QString text = m_lastErrorText;
    Close();
    m_lastEventStatus = status;
    m_lastErrorText = text;
}

void GstMediaEngine::OnStartTimedOut()
{
    if (!m_pipeline || !IsStarting())
        return;
    EndStart();
    GError* error = g_error_new(GST_CORE_ERROR, GST_CORE_ERROR_STATE_CHANGE, "The session did not start within %d s",
                                kSessionWaitMs / 1000);
    m_lastEventStatus = StatusOf(error);
    m_lastErrorText = QString::fromUtf8(error->message);
    g_clear_error(&error);
    Send(MediaEvent::SessionFailed);
    CloseFailedStart();
}

// The coded format of a file's video as a short name ("h264", "wmv2", "mpeg4" ...),
// read from what its video decoder takes in.
static QString CodecOfFile(GstElement* pipeline)
{
    QString codec;
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (codec.isEmpty() && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        const gchar* klass = gst_element_get_metadata(element, GST_ELEMENT_METADATA_KLASS);
        // jpegdec and pngdec call themselves image decoders, MJPEG video included.
        if (klass && strstr(klass, "Decoder") && (strstr(klass, "Video") || strstr(klass, "Image"))) {
            GstRef<GstPad> pad(gst_element_get_static_pad(element, "sink"));
            GstMiniRef<GstCaps> caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
            if (caps && !gst_caps_is_empty(caps.get())) {
                const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
                const QString name = QString::fromUtf8(gst_structure_get_name(structure));
                int version = 0;
                if (name == u"video/x-h264")
                    codec = QStringLiteral("h264");
                else if (name == u"video/x-h265")
                    codec = QStringLiteral("hevc");
                else if (name == u"video/x-wmv" && gst_structure_get_int(structure, "wmvversion", &version))
                    codec = QStringLiteral("wmv%1").arg(version);
                else if (name == u"video/mpeg" && gst_structure_get_int(structure, "mpegversion", &version))
                    codec = version == 4 ? QStringLiteral("mpeg4") : QStringLiteral("mpeg%1video").arg(version);
                else if (name == u"image/jpeg")
                    codec = QStringLiteral("mjpeg");
                else
                    codec = name.section(u'/', 1).remove(QStringLiteral("x-"));
            }
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return codec;
}

void GstMediaEngine::OnReady()
{
    if (IsFileSession())
        m_videoCodec = CodecOfFile(m_pipeline.get());
    if (!IsFileSession() && !m_cameraControl)
        OpenCameraControls();
    SetState(PlayerState::Ready);
    SetState(PlayerState::Stopped);
}

void GstMediaEngine::OnDeviceEvents()
{
    if (!m_watch)
        return;
    for (const DeviceWatch::Event& event : m_watch->Poll()) {
        const bool openOneLeft = event.kind == DeviceWatch::Event::Removed && !m_currentLink.isEmpty()
                                 && event.link.compare(m_currentLink, Qt::CaseInsensitive) == 0;
        if (openOneLeft) {
            EndRecording(RecordingCut::CameraLost);
            Close();
            ClearFormats();
            ClearCameraProperties();
            EnumerateDevices();
            Send(MediaEvent::OpenCameraRemoved);
            continue;
        }
        EnumerateDevices();
        m_currentDevice = -1;
        for (int i = 0; i < int(m_devices.size()); ++i)
            if (!m_currentLink.isEmpty() && m_devices[i].link.compare(m_currentLink, Qt::CaseInsensitive) == 0)
                m_currentDevice = i;
        Send(MediaEvent::DeviceListChanged);
    }
}

void GstMediaEngine::ScrubTo(double seconds)
{
    m_requestedPosition = seconds;
    if (m_scrubStep != -1)
        return;  // the running scrub picks the latest target up when its seek is done
    m_resumeAfterScrub = m_state == PlayerState::Started;
    switch (m_state) {
    case PlayerState::Started:
        SetScrubStep(1);
        break;
    case PlayerState::Paused:
    case PlayerState::Stopped:
        SetScrubStep(3);
        break;
    default:
        break;
    }
}

void GstMediaEngine::SetScrubStep(int step)
{
    switch (step) {
    case -1:
        m_requestedPosition = -1;
        m_lastSoughtPosition = -1;
        m_resumeAfterScrub = false;
        break;
    case 1:
        Pause();
        break;
    case 3:
        SeekTo(m_requestedPosition);
        if (!m_seekInFlight) {  // nothing will come back for a refused seek
            SetScrubStep(m_resumeAfterScrub ? 6 : -1);
            return;
        }
        break;
    case 6:
        Resume();
        break;
    default:
        break;
    }
    m_scrubStep = step;
}

void GstMediaEngine::SeekTo(double seconds)
{
    m_lastSoughtPosition = seconds;
    if (!m_pipeline)
        return;
    const gint64 position = std::llround(std::max(0.0, seconds) * 1e9);
    // One accurate seek at a time: the next goes out when this one has shown its frame.
    m_seekInFlight = gst_element_seek_simple(m_pipeline.get(), GST_FORMAT_TIME,
                                             GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position);
    m_seekCount += m_seekInFlight;
    m_atEnd = false;
}
