// The camera side of the engine: the device table, the formats of a camera and
// its picture controls, and the camera's pipeline.
#include "video/gst/GstMediaEngine.h"

#include "video/CameraControl.h"

#include <algorithm>
#include <gst/app/gstappsink.h>

// Takes a fresh copy of the watch's list; without a watch the table is empty. Positions in it are
// handed back to the watch as indexes for caps, sources and controls.
void GstMediaEngine::EnumerateDevices()
{
    // The watch lists at most kMaxCaptureDevices.
    m_devices = m_watch ? m_watch->Devices() : std::vector<CaptureDevice>();
}

bool GstMediaEngine::EnumerateFormats(int deviceIndex)
{
    // Cleared first, so that a failure leaves an empty list and not another camera's formats.
    ClearFormats();
    if (!m_watch || deviceIndex < 0 || deviceIndex >= int(m_devices.size()))
        return false;
    GstMiniRef<GstCaps> caps = m_watch->Caps(deviceIndex);
    if (!caps)
        return false;
    m_formats = FormatsFromCaps(caps.get());
    return true;
}

bool GstMediaEngine::OpenDevice(int deviceIndex, int formatIndex, const QString& outputPath)
{
    Close();
    ClearFormats();
    ClearCameraProperties();
    if (deviceIndex < 0 || deviceIndex >= int(m_devices.size()) || !m_watch)
        return false;
    if (!EnumerateFormats(deviceIndex))
        return false;
    m_currentDevice = deviceIndex;
    m_currentLink = m_devices[deviceIndex].link;
    if (formatIndex < 0 || formatIndex >= int(m_formats.size()))
        return false;
    m_currentFormat = formatIndex;
    if (!BuildCameraPipeline(m_watch->CreateSource(m_currentDevice)) || !StartSession(outputPath))
        return false;
    // Before the first frame: the remembered picture controls are the first ones seen.
    OpenCameraControls();
    return true;
}

void GstMediaEngine::OpenCameraControls()
{
    if (m_currentDevice < 0 || !m_watch)
        return;
    m_cameraControl = m_watch->OpenControls(m_currentDevice);
    ClearCameraProperties();
    if (m_cameraControl)
        m_properties = m_cameraControl->ReadRanges();
    m_host.CameraControlsOpened();
}

bool GstMediaEngine::StartPreviewOfSource(GstElement* source, const VideoFormat& format)
{
    Close();
    m_formats = {format};
    m_currentFormat = 0;
    if (!BuildCameraPipeline(source) || !StartSession(QString()) || !BeginStart()) {
        Close();
        return false;
    }
    return Starting(PlayerMode::Preview);
}

bool GstMediaEngine::BuildCameraPipeline(GstElement* floatingSource)
{
    const VideoFormat& format = m_formats[m_currentFormat];
    GstRef<GstElement> source = AdoptFloating(floatingSource);
    if (!source)
        return false;
    GstRef<GstElement> pipeline = AdoptFloating(gst_pipeline_new("camera"));
    GstElement* filter = gst_element_factory_make("capsfilter", "format");
    GstMiniRef<GstCaps> caps = CapsForFormat(format);
    g_object_set(filter, "caps", caps.get(), nullptr);
    GstElement* decoder = format.compressed ? gst_element_factory_make("jpegdec", "decoder") : nullptr;
    GstElement* tee = gst_element_factory_make("tee", "split");
    g_object_set(tee, "allow-not-linked", TRUE, nullptr);
    // The display keeps only the newest frame: a slow paint never holds up the camera
    // or the recording. It takes the frames in YUV (what jpegdec gives, so usually no
    // conversion here): the window converts only the part it shows, at its scale.
    GError* error = nullptr;
    GstElement* display = gst_parse_bin_from_description(
        "valve name=gate drop-mode=transform-to-gap"
        " ! queue leaky=downstream max-size-buffers=2 max-size-bytes=0 max-size-time=0"
        " ! videoconvert n-threads=2 ! video/x-raw,format=I420"
        " ! appsink name=display max-buffers=1 drop=true sync=false",
        TRUE, &error);
    if (error) {
        g_clear_error(&error);
        if (display)
            gst_object_unref(gst_object_ref_sink(display));
        display = nullptr;
    }
    if (!filter || (format.compressed && !decoder) || !tee || !display)
        return false;
    GstBin* bin = GST_BIN(pipeline.get());
    gst_bin_add_many(bin, GST_ELEMENT(gst_object_ref(source.get())), filter, tee, display, nullptr);
    bool linked = gst_element_link(source.get(), filter);
    if (decoder) {
        gst_bin_add(bin, decoder);
        linked = linked && gst_element_link_many(filter, decoder, tee, nullptr);
    } else {
        linked = linked && gst_element_link(filter, tee);
    }
    linked = linked && gst_element_link(tee, display);
    if (!linked)
        return false;
    // A hidden page takes no frames: they stop at the gate, before their conversion,
    // as gaps, so that the sink still reaches playing.
    m_displayGate.reset(gst_bin_get_by_name(GST_BIN(display), "gate"));
    g_object_set(m_displayGate.get(), "drop", gboolean(!m_displayActive), nullptr);
    GstRef<GstElement> sink(gst_bin_get_by_name(GST_BIN(display), "display"));
    m_frames.Attach(GST_APP_SINK(sink.get()));
    m_tee.reset(GST_ELEMENT(gst_object_ref(tee)));
    m_pipeline = std::move(pipeline);
    return true;
}

// Gives the caller a control object of its own, apart from the one the session holds, so a camera
// need not be showing.
std::unique_ptr<CameraControl> GstMediaEngine::OpenControlsOf(int deviceIndex) const
{
    if (!m_watch || deviceIndex < 0 || deviceIndex >= int(m_devices.size()))
        return nullptr;
    return m_watch->OpenControls(deviceIndex);
}

bool GstMediaEngine::GetCameraProperty(int position, qint32& value, bool& automatic) const
{
    value = 0;
    automatic = false;
    if (position < 0 || position >= int(m_properties.size()) || !m_cameraControl)
        return false;
    // The position counts within CameraProperties(); the camera is asked by the property's own
    // number. A failed read may have touched the outputs, so they are zeroed again.
    if (!m_cameraControl->Get(m_properties[position].number, value, automatic)) {
        value = 0;
        automatic = false;
        return false;
    }
    return true;
}

bool GstMediaEngine::SetCameraProperty(int position, qint32 value, bool automatic)
{
    // The controls are opened in OnReady, so until the pump has seen the pipeline become ready
    // this returns false.
    if (position < 0 || position >= int(m_properties.size()) || !m_cameraControl)
        return false;
    return m_cameraControl->Set(m_properties[position].number, value, automatic);
}
