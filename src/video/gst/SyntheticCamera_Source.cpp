// The synthetic camera's source element: a bin of test sources and filters.
#include "video/gst/GstSupport.h"
#include "video/gst/SyntheticCameraState.h"

#include <gst/video/video.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <mutex>

namespace {

struct SourcePrivate {
    std::shared_ptr<SyntheticCameraState> state;
    GstMiniRef<GstCaps> deviceCaps;
    GstElement* balance = nullptr;
    GstElement* gamma = nullptr;
    GstElement* convert = nullptr;
    // The end that depends on the format asked for: an encoder for JPEG, then the device's caps.
    GstElement* encoder = nullptr;
    GstElement* deviceFilter = nullptr;
    bool jpeg = false;
    GstPad* ghost = nullptr;
    // Touched by the streaming thread only.
    unsigned appliedGeneration = ~0u;
    bool planeLuts = false;
    std::array<std::array<quint8, 256>, 3> lut{};  // Y, U, V
    GstVideoInfo info{};
    bool infoValid = false;
    bool errorPosted = false;
    // The frame time of the last frame taken, counted from running time 0.
    qint64 lastSlot = -1;
    // Its number, as a V4L2 driver counts the frames the sensor took since streaming began.
    guint64 sequence = 0;
    // The numbers of the frames on their way to the end, which the encoder forgets: by stamp.
    std::mutex numbersMutex;
    std::deque<std::pair<GstClockTime, guint64>> numbers;
};

}  // namespace

// GObject hands out zeroed memory and runs no C++ constructor, so members that need one live
// behind d, created in init and deleted in finalize. The parent struct must stay first for the
// GObject casts to work.
struct ZelvioSyntheticSource {
    GstBin parent;
    SourcePrivate* d;
};
struct ZelvioSyntheticSourceClass {
    GstBinClass parent_class;
};

G_DEFINE_TYPE(ZelvioSyntheticSource, zelvio_synthetic_source, GST_TYPE_BIN)

namespace {

ZelvioSyntheticSource* Self(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, zelvio_synthetic_source_get_type(), ZelvioSyntheticSource);
}

// Rounds to the nearest integer before limiting, so 149.6 gives 150, 300 gives 255 and -3 gives 0.
quint8 Clamp8(double value)
{
    return quint8(std::clamp(std::lround(value), 0L, 255L));
}

// Runs on the streaming thread, called by OnFrame when the generation has moved. Filter properties
// take over part of the picture, and the three tables rebuilt here carry the rest.
void ApplyControls(SourcePrivate* d)
{
    const SyntheticCameraState::Picture picture = d->state->CurrentPicture();
    g_object_set(d->balance, "brightness", picture.brightness, "contrast", picture.contrast, "hue", picture.hue,
                 "saturation", picture.saturation, nullptr);
    g_object_set(d->gamma, "gamma", picture.gamma, nullptr);
    // Gain scales the signal; white balance moves the chroma towards blue or red.
    constexpr double kTint = 64;
    d->planeLuts = picture.gain != 1 || picture.red != 1 || picture.blue != 1;
    for (int v = 0; v < 256; ++v) {
        // Luma scales from zero: with a gain of 1.5, 100 becomes 150 and 200 saturates at 255.
        d->lut[0][size_t(v)] = Clamp8(v * picture.gain);
        // Chroma is neutral at 128, so gain scales the distance from it and grey stays grey: with
        // a gain of 2, 138 becomes 148. A blue of 1.5 then adds 0.5 * 64 = 32, which moves a
        // neutral 128 to 160.
        d->lut[1][size_t(v)] = Clamp8(128 + (v - 128) * picture.gain + (picture.blue - 1) * kTint);
        d->lut[2][size_t(v)] = Clamp8(128 + (v - 128) * picture.gain + (picture.red - 1) * kTint);
    }
}

// The buffer must already be writable, since the pixels are changed in place. A frame that cannot
// be mapped goes on unchanged.
void ApplyLuts(SourcePrivate* d, GstBuffer* buffer)
{
    GstVideoFrame frame;
    if (!d->infoValid)
        return;
    if (!gst_video_frame_map(&frame, &d->info, buffer, GST_MAP_READWRITE))
        return;
    // In I420 plane and component numbers coincide, one byte per sample, so the same loop serves Y
    // and the smaller U and V planes.
    for (guint plane = 0; plane < 3; ++plane) {
        const std::array<quint8, 256>& lut = d->lut[plane];
        const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane);
        const int height = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane);
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
        auto* rows = static_cast<quint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
        for (int y = 0; y < height; ++y) {
            // Rows are stepped by the stride, which may exceed the width: a luma row of 322 pixels
            // takes 324 bytes by default.
            quint8* row = rows + qsizetype(y) * stride;
            for (int x = 0; x < width; ++x)
                row[x] = lut[row[x]];
        }
    }
    gst_video_frame_unmap(&frame);
}

// A sensor takes one frame per frame time of the clock (or per few, when it exposes
// longer) and stamps it with that time; it never waits for the machine. The test source
// counts its frames instead, and a busy machine makes them late: one that comes when
// its frame time has passed stands for the frame time it comes in, once, and the rest
// of that time's are dropped, their numbers skipped as a driver does. False for a frame
// to drop.
bool StampAsTaken(ZelvioSyntheticSource* self, GstPadProbeInfo* info)
{
    SourcePrivate* d = self->d;
    const GstClockTime now = RunningTimeNow(GST_ELEMENT(self));
    if (!GST_CLOCK_TIME_IS_VALID(now) || !d->infoValid || GST_VIDEO_INFO_FPS_N(&d->info) <= 0
        || GST_VIDEO_INFO_FPS_D(&d->info) <= 0)
        return true;
    const GstClockTime interval =
        gst_util_uint64_scale_int(GST_SECOND, GST_VIDEO_INFO_FPS_D(&d->info), GST_VIDEO_INFO_FPS_N(&d->info));
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // The source's count keeps a frame that the clock's wake-up brought a hair early in its own time.
    qint64 slot = qint64(now / interval);
    if (GST_BUFFER_PTS_IS_VALID(buffer))
        slot = std::max(slot, qint64((GST_BUFFER_PTS(buffer) + interval / 2) / interval));
    const qint64 perFrame = std::max(1, d->state->frameTimesPerFrame.load());
    const qint64 taken = slot / perFrame;
    if (d->lastSlot >= 0) {
        const qint64 lastTaken = d->lastSlot / perFrame;
        if (taken <= lastTaken)
            return false;
        d->sequence += guint64(taken - lastTaken);
    } else {
        d->sequence = 0;
    }
    d->lastSlot = taken * perFrame;
    if (int drop = d->state->framesToDrop.load(); drop > 0 && d->state->framesToDrop.compare_exchange_strong(drop, drop - 1))
        return false;
    buffer = gst_buffer_make_writable(buffer);
    info->data = buffer;
    GST_BUFFER_PTS(buffer) = GstClockTime(d->lastSlot) * interval;
    GST_BUFFER_DTS(buffer) = GST_BUFFER_PTS(buffer);
    GST_BUFFER_DURATION(buffer) = interval * GstClockTime(perFrame);
    const std::lock_guard lock(d->numbersMutex);
    d->numbers.emplace_back(GST_BUFFER_PTS(buffer), d->sequence);
    // A frame that a filter let go leaves its number behind: a few are plenty.
    while (d->numbers.size() > 8)
        d->numbers.pop_front();
    return true;
}

// Frames leave with their number in the offset, as v4l2src hands them on.
GstPadProbeReturn OnFrameOut(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    SourcePrivate* d = Self(data)->d;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    const GstClockTime stamp = GST_BUFFER_PTS(buffer);
    guint64 number = GST_BUFFER_OFFSET_NONE;
    {
        const std::lock_guard lock(d->numbersMutex);
        while (!d->numbers.empty() && d->numbers.front().first < stamp)
            d->numbers.pop_front();
        if (!d->numbers.empty() && d->numbers.front().first == stamp) {
            number = d->numbers.front().second;
            d->numbers.pop_front();
        }
    }
    if (!d->state->numbered)
        number = GST_BUFFER_OFFSET_NONE;
    // Never the test source's own count, which knows nothing of the frames let go here.
    buffer = gst_buffer_make_writable(buffer);
    info->data = buffer;
    GST_BUFFER_OFFSET(buffer) = number;
    GST_BUFFER_OFFSET_END(buffer) = number == GST_BUFFER_OFFSET_NONE ? number : number + 1;
    return GST_PAD_PROBE_OK;
}

// Every frame of the test source: a pulled-out camera fails as v4l2src does, frames
// are stamped as a sensor's, and the controls that no filter covers (white balance,
// gain) are applied to the I420 planes.
GstPadProbeReturn OnFrame(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    ZelvioSyntheticSource* self = Self(data);
    SourcePrivate* d = self->d;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            d->infoValid = gst_video_info_from_caps(&d->info, caps);
        }
        return GST_PAD_PROBE_OK;
    }
    if (d->state->unplugged) {
        if (!d->errorPosted) {
            d->errorPosted = true;
            GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("The camera has been disconnected."),
                              ("synthetic camera unplugged"));
        }
        gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
        info->data = nullptr;
        GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
        return GST_PAD_PROBE_HANDLED;
    }
    if (!StampAsTaken(self, info))
        return GST_PAD_PROBE_DROP;
    if (const unsigned generation = d->state->Generation(); generation != d->appliedGeneration) {
        d->appliedGeneration = generation;
        ApplyControls(d);
    }
    if (d->planeLuts) {
        GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        info->data = buffer;
        ApplyLuts(d, buffer);
    }
    return GST_PAD_PROBE_OK;
}

GstPadQueryFunction s_ghostQuery = nullptr;

// Before its end is built the source answers, as v4l2src before it opens the device,
// with the kinds of caps it makes and no sizes, so linking checks nothing more.
gboolean OnGhostQuery(GstPad* pad, GstObject* parent, GstQuery* query)
{
    SourcePrivate* d = Self(parent)->d;
    if (GST_QUERY_TYPE(query) == GST_QUERY_CAPS && !d->deviceFilter) {
        GstCaps* filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps* kinds = gst_caps_from_string("image/jpeg; video/x-raw");
        // Intersecting in FIRST mode keeps the order of the caller's filter, and so its
        // preference. Both branches yield a reference of our own, released below.
        GstCaps* caps = filter ? gst_caps_intersect_full(filter, kinds, GST_CAPS_INTERSECT_FIRST) : gst_caps_ref(kinds);
        gst_caps_unref(kinds);
        gst_query_set_caps_result(query, caps);
        gst_caps_unref(caps);
        return TRUE;
    }
    return s_ghostQuery(pad, parent, query);
}

// JPEG or raw, as the element downstream asks; a format the device lacks is left to
// fail in negotiation, as on a real camera.
void BuildEnd(ZelvioSyntheticSource* self)
{
    SourcePrivate* d = self->d;
    // The first structure left decides: raw video ahead of JPEG builds the raw end. An empty
    // answer keeps JPEG as the default.
    GstCaps* wanted = gst_pad_peer_query_caps(d->ghost, d->deviceCaps.get());
    bool jpeg = true;
    if (wanted && !gst_caps_is_empty(wanted))
        jpeg = gst_structure_has_name(gst_caps_get_structure(wanted, 0), "image/jpeg");
    if (wanted)
        gst_caps_unref(wanted);
    // A restart that asks for the same kind keeps the end already built.
    if (d->deviceFilter && d->jpeg == jpeg)
        return;

    GstBin* bin = GST_BIN(self);
    // The ghost pad lets go of its target before the element owning that pad is removed.
    gst_ghost_pad_set_target(GST_GHOST_PAD(d->ghost), nullptr);
    for (GstElement** element : {&d->encoder, &d->deviceFilter}) {
        if (*element) {
            // An element has to be in the NULL state before its last reference goes, and removal
            // drops the bin's. Removal also unlinks it, which frees the converter's source pad for
            // the new end.
            gst_element_set_state(*element, GST_STATE_NULL);
            gst_bin_remove(bin, *element);
            *element = nullptr;
        }
    }
    d->jpeg = jpeg;
    d->deviceFilter = gst_element_factory_make("capsfilter", nullptr);
    g_object_set(d->deviceFilter, "caps", d->deviceCaps.get(), nullptr);
    gst_bin_add(bin, d->deviceFilter);
    if (jpeg) {
        d->encoder = gst_element_factory_make("jpegenc", nullptr);
        gst_util_set_object_arg(G_OBJECT(d->encoder), "idct-method", "ifast");
        gst_bin_add(bin, d->encoder);
        gst_element_link_many(d->convert, d->encoder, d->deviceFilter, nullptr);
    } else {
        gst_element_link(d->convert, d->deviceFilter);
    }
    GstRef<GstPad> end(gst_element_get_static_pad(d->deviceFilter, "src"));
    gst_ghost_pad_set_target(GST_GHOST_PAD(d->ghost), end.get());
}

GstStateChangeReturn OnChangeState(GstElement* element, GstStateChange transition)
{
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        BuildEnd(Self(element));
        // A new stream: running time and the frame numbers start again.
        SourcePrivate* d = Self(element)->d;
        d->lastSlot = -1;
        const std::lock_guard lock(d->numbersMutex);
        d->numbers.clear();
    }
    return GST_ELEMENT_CLASS(zelvio_synthetic_source_parent_class)->change_state(element, transition);
}

void OnFinalize(GObject* object)
{
    // The private data goes first, as the parent's finalize ends the life of the instance.
    delete Self(object)->d;
    G_OBJECT_CLASS(zelvio_synthetic_source_parent_class)->finalize(object);
}

}  // namespace

static void zelvio_synthetic_source_class_init(ZelvioSyntheticSourceClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = OnFinalize;
    GST_ELEMENT_CLASS(klass)->change_state = OnChangeState;
}

static void zelvio_synthetic_source_init(ZelvioSyntheticSource* self)
{
    self->d = new SourcePrivate;
}

GstElement* CreateSyntheticSource(std::shared_ptr<SyntheticCameraState> state, GstCaps* deviceCaps, const gchar* name)
{
    auto* self = Self(g_object_new(zelvio_synthetic_source_get_type(), "name", name, nullptr));
    SourcePrivate* d = self->d;
    d->state = std::move(state);
    d->deviceCaps.reset(gst_caps_ref(deviceCaps));

    // A live source whose picture scrolls every frame, so a frozen preview shows.
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    g_object_set(source, "is-live", TRUE, "horizontal-speed", 4, nullptr);
    GstElement* pixels = gst_element_factory_make("capsfilter", nullptr);
    GstMiniRef<GstCaps> planar(gst_caps_from_string("video/x-raw,format=I420"));
    g_object_set(pixels, "caps", planar.get(), nullptr);
    d->balance = gst_element_factory_make("videobalance", nullptr);
    d->gamma = gst_element_factory_make("gamma", nullptr);
    d->convert = gst_element_factory_make("videoconvert", nullptr);
    gst_bin_add_many(GST_BIN(self), source, pixels, d->balance, d->gamma, d->convert, nullptr);
    gst_element_link_many(source, pixels, d->balance, d->gamma, d->convert, nullptr);

    GstRef<GstPad> sourcePad(gst_element_get_static_pad(source, "src"));
    gst_pad_add_probe(sourcePad.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM), OnFrame, self, nullptr);
    d->ghost = gst_ghost_pad_new_no_target("src", GST_PAD_SRC);
    s_ghostQuery = GST_PAD_QUERYFUNC(d->ghost);
    gst_pad_set_query_function(d->ghost, OnGhostQuery);
    gst_element_add_pad(GST_ELEMENT(self), d->ghost);
    gst_pad_add_probe(d->ghost, GST_PAD_PROBE_TYPE_BUFFER, OnFrameOut, self, nullptr);
    return GST_ELEMENT(self);
}
