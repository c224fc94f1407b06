/*
 * Drives a software camera through device listing, controls and live video, with no hardware
 * needed. The fixture enables the camera, starts a DeviceWatch and looks up the camera's index,
 * which tests use to read formats, open controls or build a Stream. A Stream is a running pipeline
 * whose Pull gives decoded pixels, and Statistics reduces those to figures that can be compared
 * between frames. Plugged devices outlive a single test, so TearDown puts the set back. After
 * plugging or unplugging, tests go through Poll before they look at the table again.
 */
#include "video/CameraControl.h"
#include "video/gst/DeviceWatch.h"
#include "video/EventPump.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "video/gst/SyntheticCameraState.h"

#include <QStringList>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// A wait ends as soon as its condition holds, so this generous limit costs time just when
// something fails.
constexpr int kDeadlineMs = 10000;

// Waits, running the event loop, until the condition holds or the deadline passes.
bool WaitFor(const std::function<bool()>& condition)
{
    // False means that the deadline passed with the condition unmet. The condition is evaluated
    // repeatedly and may have effects of its own: PollEvents collects events in it, and the
    // picture tests pull a new frame each time.
    return PumpEventsUntil(condition, kDeadlineMs);
}

// Position of the device with this link in the watch's table, or -1 when it is not listed. The
// position can change as devices come and go, so look it up again after polling.
int IndexOf(const DeviceWatch& watch, const QString& link)
{
    const std::vector<CaptureDevice> devices = watch.Devices();
    for (size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].link == link)
            return int(i);
    }
    return -1;
}

// Gives each test a started watch and the index of the synthetic camera. A failed ASSERT in SetUp
// keeps the test body from running, so tests can use `camera` without checking it.
class SyntheticCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The camera has to be enabled before the watch starts, as the lookup below expects it
        // among the devices present at start, without a Poll.
        SyntheticCamera::Enable();
        ASSERT_TRUE(watch.Start());
        camera = IndexOf(watch, SyntheticCamera::Link());
        ASSERT_GE(camera, 0);
    }
    void TearDown() override
    {
        // Stopped first, so that the unplugging below happens with no watch running.
        watch.Stop();
        for (const QString& serial : others)
            SyntheticCamera::Unplug(serial);
        // The next test finds the camera as it is when plugged in, its controls at their defaults.
        SyntheticCamera::Unplug();
        // Unplugging and plugging again also serves tests that leave the camera unplugged, so the
        // Unplug above may meet a camera that is already gone.
        SyntheticCamera::Plug();
    }
    // Plugs a further device and notes its serial for TearDown. One test calls it from another
    // thread; `others` needs no lock because that thread is joined before the list is used again.
    void PlugOther(const char* vendor, const char* product, const QString& serial)
    {
        others.append(serial);
        SyntheticCamera::Plug(QLatin1String(vendor), QLatin1String(product), serial);
    }
    // Polls the watch until the wanted number of events has come.
    std::vector<DeviceWatch::Event> PollEvents(size_t count)
    {
        // Events are gathered over several polls, as those wanted may not come together. The
        // result can hold more than `count`, when one poll brings several, or fewer, when the
        // deadline passes, so callers that need an exact number check the size.
        std::vector<DeviceWatch::Event> events;
        WaitFor([&] {
            for (const DeviceWatch::Event& event : watch.Poll())
                events.push_back(event);
            return events.size() >= count;
        });
        return events;
    }

    DeviceWatch watch;
    // Index at the time of SetUp; it is not updated when devices are plugged or unplugged during a
    // test.
    int camera = -1;
    QStringList others;
};

// The camera's source held to one format, decoded to BGRx into an appsink.
class Stream {
public:
    // Builds and starts the pipeline. A constructor cannot use ASSERT, so the outcome of linking
    // is kept in `linked` for the test to check, and a later failure arrives on the bus, where
    // Error() finds it.
    Stream(const DeviceWatch& watch, int device, const VideoFormat& format)
    {
        pipeline = AdoptFloating(gst_pipeline_new(nullptr));
        GstElement* source = watch.CreateSource(device);
        const QByteArray caps = GstCapsText(CapsForFormat(format).get());
        // The caps filter pins the source to the one format. With one buffer and dropping on, the
        // sink keeps the newest frame, so a pull after a control change does not work through a
        // queue of old pictures.
        const QByteArray tail = "capsfilter caps=\"" + caps + "\" ! " + (format.compressed ? "jpegdec ! " : "") +
                                "videoconvert ! video/x-raw,format=BGRx ! appsink name=sink sync=false "
                                "max-buffers=1 drop=true";
        // TRUE gives the bin ghost pads for its unlinked ends, which is what lets the source be
        // linked to it as if it were one element.
        GstElement* rest = gst_parse_bin_from_description(tail.constData(), TRUE, nullptr);
        // Both must be in the pipeline before they are linked, since GStreamer links elements that
        // share a parent. The pipeline takes ownership of them, so the raw pointers need no
        // release.
        gst_bin_add_many(GST_BIN(pipeline.get()), source, rest, nullptr);
        linked = gst_element_link(source, rest);
        sink.reset(gst_bin_get_by_name(GST_BIN(rest), "sink"));
        bus.reset(gst_element_get_bus(pipeline.get()));
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    }
    // GStreamer requires an element to be in the NULL state before its last reference goes. This
    // also stops the streaming threads before the members are released.
    ~Stream() { gst_element_set_state(pipeline.get(), GST_STATE_NULL); }

    static QByteArray GstCapsText(const GstCaps* caps)
    {
        gchar* text = gst_caps_to_string(caps);
        QByteArray result(text);
        g_free(text);
        return result;
    }

    // The next frame, or an empty one when none comes in time.
    std::vector<quint8> Pull()
    {
        // Blocks for up to five seconds. Null also comes back when the stream has ended, so an
        // empty result does not tell the two apart.
        GstMiniRef<GstSample> sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 5 * GST_SECOND));
        if (!sample)
            return {};
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        // Copied before unmapping, because the mapped memory belongs to the sample's buffer and is
        // not valid afterwards.
        std::vector<quint8> pixels(map.data, map.data + map.size);
        gst_buffer_unmap(buffer, &map);
        return pixels;
    }

    // The first error on the bus within the deadline.
    GstMiniRef<GstMessage> Error()
    {
        // Messages of other types met on the way are discarded. The wait is 10000 times a million
        // nanoseconds, ten seconds, and gives null when no error comes. It blocks without running
        // the event loop.
        return GstMiniRef<GstMessage>(
            gst_bus_timed_pop_filtered(bus.get(), kDeadlineMs * GST_MSECOND, GST_MESSAGE_ERROR));
    }

    GstRef<GstElement> pipeline;
    GstRef<GstElement> sink;
    GstRef<GstBus> bus;
    bool linked = false;
};

// Mean and spread of the blue, green and red channels of BGRx pixels; the picture
// scrolls, so these stay put from frame to frame while nothing is changed.
struct Statistics {
    // Indexed in byte order: 0 is blue, 1 green and 2 red. The fourth byte of a pixel is skipped.
    std::array<double, 3> mean{}, deviation{};

    // Sums values and squares in one pass, then takes the deviation as the root of the mean square
    // less the squared mean. Values 100 and 200 give mean 150 and mean square 25000, so the
    // deviation is the root of 25000 - 22500, which is 50.
    explicit Statistics(const std::vector<quint8>& pixels)
    {
        std::array<double, 3> squares{};
        // At least 1, so that an empty frame gives zeros instead of a division by zero.
        const double count = double(std::max<size_t>(1, pixels.size() / 4));
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                mean[c] += pixels[i + c];
                squares[c] += double(pixels[i + c]) * pixels[i + c];
            }
        }
        for (size_t c = 0; c < 3; ++c) {
            mean[c] /= count;
            // Rounding can leave the difference slightly below zero for a flat picture, and its
            // root would be NaN; hence the floor at 0.
            deviation[c] = std::sqrt(std::max(0.0, squares[c] / count - mean[c] * mean[c]));
        }
    }
    // The largest change of any of the figures.
    double DistanceTo(const Statistics& other) const
    {
        double distance = 0;
        for (size_t c = 0; c < 3; ++c) {
            distance = std::max(distance, std::abs(mean[c] - other.mean[c]));
            distance = std::max(distance, std::abs(deviation[c] - other.deviation[c]));
        }
        return distance;
    }
};

// First format with this size and kind; the frame rate is not compared. As the function returns a
// value it cannot use ASSERT, so a miss records a failure and hands back a default format.
VideoFormat FormatOf(const DeviceWatch& watch, int device, quint32 width, quint32 height, bool compressed)
{
    for (const VideoFormat& format : FormatsFromCaps(watch.Caps(device).get())) {
        if (format.width == width && format.height == height && format.compressed == compressed)
            return format;
    }
    ADD_FAILURE() << "no format " << width << "x" << height;
    return {};
}

}  // namespace

TEST(SyntheticCamera, RequestedByOptionOrEnvironment)
{
    char program[] = "zelvio";
    char option[] = "--synthetic-camera";
    char other[] = "--synthetic-cameras";
    char* withOption[] = {program, option};
    char* withOther[] = {program, other};
    // With argc 1 the second argument is out of reach, so those rows test the environment alone.
    // The longer option shows that the name must match as a whole, not as a prefix.
    const struct {
        char** argv;
        int argc;
        const char* environment;
        bool expected;
    } cases[] = {
        {withOption, 2, nullptr, true}, {withOther, 2, nullptr, false}, {withOther, 1, "1", true},
        {withOther, 1, "0", false},     {withOther, 1, "", false},
    };
    for (const auto& c : cases) {
        if (c.environment)
            qputenv("ZELVIO_SYNTHETIC_CAMERA", c.environment);
        else
            qunsetenv("ZELVIO_SYNTHETIC_CAMERA");
        EXPECT_EQ(SyntheticCamera::Requested(c.argc, c.argv), c.expected) << c.argc << (c.environment ? c.environment : "-");
    }
    // The environment belongs to the process, so the variable must not stay set for later tests.
    qunsetenv("ZELVIO_SYNTHETIC_CAMERA");
}

TEST_F(SyntheticCameraTest, ListedOnceAsTheSupportedCameraWithItsFormats)
{
    EXPECT_EQ(SyntheticCamera::Link(), QStringLiteral("usb#vid_05a3&pid_9530#TEST#synthetic"));
    EXPECT_EQ(FindSupportedCamera(watch.Devices()), camera);
    EXPECT_TRUE(watch.Poll().empty());  // the devices present at start are announced again
    // The repeated announcements must not add a second entry or move the first.
    EXPECT_EQ(IndexOf(watch, SyntheticCamera::Link()), camera);

    const std::vector<VideoFormat> formats = FormatsFromCaps(watch.Caps(camera).get());
    ASSERT_EQ(formats.size(), 10u);
    EXPECT_EQ(formats[0].width, 2592u);
    EXPECT_EQ(formats[0].fps, 15.0);
    EXPECT_TRUE(formats[0].compressed);
    EXPECT_EQ(formats[8].pixelFormat, QStringLiteral("YUY2"));
    const OfferedFormats offered = OfferFormats(formats, true);
    // Seven of the ten formats are offered; 7 to 9 are left out, among them the raw one at 8.
    EXPECT_EQ(offered.indexes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(offered.defaultIndex, 2);  // 1920 x 1080 at 30 fps
}

TEST_F(SyntheticCameraTest, PluggingFromAnotherThreadIsSeenByPoll)
{
    // Joined at once, so the unplugging is complete before polling begins and what is tested is
    // the hand-over between threads.
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    auto events = PollEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DeviceWatch::Event::Removed);
    EXPECT_EQ(events[0].link, SyntheticCamera::Link());
    EXPECT_EQ(IndexOf(watch, SyntheticCamera::Link()), -1);

    std::thread([this] {
        PlugOther("32e4", "9530", QStringLiteral("SECOND"));
        SyntheticCamera::Plug();
    }).join();
    events = PollEvents(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, DeviceWatch::Event::Added);
    EXPECT_EQ(events[1].link, SyntheticCamera::Link());
    // The newer camera's identifier wins though it is not first in the table.
    const int newer = IndexOf(watch, QStringLiteral("usb#vid_32e4&pid_9530#SECOND#synthetic"));
    // IndexOf gives -1 for a link it does not find, so this makes sure that the comparison below
    // is with a real entry.
    ASSERT_GE(newer, 0);
    EXPECT_EQ(FindSupportedCamera(watch.Devices()), newer);
}

TEST_F(SyntheticCameraTest, TableHoldsTenDevices)
{
    // Counted rather than assumed to be 1, as the machine may have cameras of its own.
    const int before = int(watch.Devices().size());
    // The bound is inclusive, to plug one device more than fits. With one device present and room
    // for ten, i runs from 1 to 10, which makes eleven devices, and EXTRA10 is the one left out.
    for (int i = before; i <= kMaxCaptureDevices; ++i)
        PlugOther("1234", "0001", QStringLiteral("EXTRA%1").arg(i));
    PollEvents(size_t(kMaxCaptureDevices + 1 - before));
    const QString eleventh = QStringLiteral("usb#vid_1234&pid_0001#EXTRA%1#synthetic").arg(kMaxCaptureDevices);
    ASSERT_EQ(int(watch.Devices().size()), kMaxCaptureDevices);
    EXPECT_EQ(IndexOf(watch, eleventh), -1);
    // Valid indexes end at kMaxCaptureDevices - 1, so this is the first one past the table.
    EXPECT_EQ(watch.CreateSource(kMaxCaptureDevices), nullptr);

    // Once one leaves, the device that did not fit takes its place.
    SyntheticCamera::Unplug();
    PollEvents(1);
    EXPECT_EQ(int(watch.Devices().size()), kMaxCaptureDevices);
    // The entries behind the removed camera move up, which frees the last place for the waiting
    // device.
    EXPECT_EQ(IndexOf(watch, eleventh), kMaxCaptureDevices - 1);
}

TEST_F(SyntheticCameraTest, PropertyTableAndAutomaticWhiteBalance)
{
    const std::unique_ptr<CameraControl> control = watch.OpenControls(camera);
    ASSERT_NE(control, nullptr);
    const std::vector<CameraProperty> ranges = control->ReadRanges();
    std::vector<qint32> numbers;
    for (const CameraProperty& property : ranges)
        numbers.push_back(property.number);
    EXPECT_EQ(numbers, (std::vector<qint32>{kBrightness, kContrast, kHue, kSaturation, kGamma, kWhiteBalance, kGain}));
    for (const CameraProperty& property : ranges) {
        EXPECT_EQ(property.autoSupported, property.number == kWhiteBalance) << property.number;
        EXPECT_LT(property.minimum, property.maximum);
        EXPECT_GE(property.defaultValue, property.minimum);
        EXPECT_LE(property.defaultValue, property.maximum);
    }

    qint32 value = 0;
    bool automatic = false;
    ASSERT_TRUE(control->Get(kWhiteBalance, value, automatic));
    EXPECT_TRUE(automatic);  // as the camera starts
    EXPECT_EQ(value, 4600);
    ASSERT_TRUE(control->Set(kWhiteBalance, 3204, false));
    ASSERT_TRUE(control->Get(kWhiteBalance, value, automatic));
    EXPECT_FALSE(automatic);
    EXPECT_EQ(value, 3200);  // rounded to the step of 10
    ASSERT_TRUE(control->Set(kWhiteBalance, 6000, true));
    ASSERT_TRUE(control->Get(kWhiteBalance, value, automatic));
    EXPECT_TRUE(automatic);
    // A value passed along with automatic mode is ignored: 6000 was given, yet the last manual
    // 3200 is still read.
    EXPECT_EQ(value, 3200);

    // The camera itself refuses the temperature while automatic white balance is on.
    SyntheticCameraState state;
    V4l2CameraControl::ControlInfo info;
    ASSERT_TRUE(state.Query(V4L2_CID_WHITE_BALANCE_TEMPERATURE, info));
    // V4L2 has the temperature as a control of its own beside the automatic switch, and this flag
    // marks it as having no effect for now.
    EXPECT_TRUE(info.flags & V4L2_CTRL_FLAG_INACTIVE);
    EXPECT_FALSE(state.Write(V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000));

    // Values one step beyond either end are clamped to it, and Set still reports success.
    const struct {
        qint32 written, read;
    } brightness[] = {{64, 64}, {65, 64}, {-64, -64}, {-65, -64}};
    for (const auto& c : brightness) {
        ASSERT_TRUE(control->Set(kBrightness, c.written, false));
        ASSERT_TRUE(control->Get(kBrightness, value, automatic));
        EXPECT_EQ(value, c.read) << c.written;
    }
    // Sharpness is not among the camera's properties, and brightness has no automatic mode; both
    // requests are refused rather than adjusted.
    EXPECT_FALSE(control->Set(kSharpness, 3, false));
    EXPECT_FALSE(control->Set(kBrightness, 0, true));
}

TEST_F(SyntheticCameraTest, ControlsChangeTheLivePicture)
{
    const std::unique_ptr<CameraControl> control = watch.OpenControls(camera);
    const struct {
        qint32 number, value, normal;
    } changes[] = {
        {kBrightness, 64, 0}, {kContrast, 0, 32}, {kHue, 40, 0},       {kSaturation, 0, 64},
        {kGamma, 300, 100},   {kGain, 100, 0},    {kWhiteBalance, 2800, 4600},
    };
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed);
        Stream stream(watch, camera, FormatOf(watch, camera, 640, 480, compressed));
        ASSERT_TRUE(stream.linked);
        const std::vector<quint8> first = stream.Pull();
        ASSERT_EQ(first.size(), 640u * 480 * 4);
        std::vector<quint8> next;
        ASSERT_TRUE(WaitFor([&] { return (next = stream.Pull()) != first || next.empty(); }));
        EXPECT_NE(next, first);  // the picture moves
        // The reference for the comparisons below, taken before this round changes a control.
        const Statistics plain(next);

        for (const auto& change : changes) {
            SCOPED_TRACE(change.number);
            ASSERT_TRUE(control->Set(change.number, change.value, false));
            // Frames already under way still show the old setting, so the test pulls until the
            // change arrives. Changed means more than 12 levels off and restored less than 4; the
            // gap between keeps small variations from counting as either.
            EXPECT_TRUE(WaitFor([&] { return Statistics(stream.Pull()).DistanceTo(plain) > 12; }));
            // Put back before the next control is tried, so that each difference comes from one
            // control.
            ASSERT_TRUE(control->Set(change.number, change.normal, false));
            EXPECT_TRUE(WaitFor([&] { return Statistics(stream.Pull()).DistanceTo(plain) < 4; }));
        }
        // A temperature set below the light's turns the picture blue; automatic undoes it.
        ASSERT_TRUE(control->Set(kWhiteBalance, 2800, false));
        EXPECT_TRUE(WaitFor([&] {
            const Statistics tinted(stream.Pull());
            // Compares the gap between blue and red rather than either mean. If the plain picture
            // has blue 120 and red 118, a gap of 2, the tinted one needs more than 32, as 140 and
            // 100 give.
            return tinted.mean[0] - tinted.mean[2] > plain.mean[0] - plain.mean[2] + 30;
        }));
        ASSERT_TRUE(control->Set(kWhiteBalance, 0, true));
        EXPECT_TRUE(WaitFor([&] { return Statistics(stream.Pull()).DistanceTo(plain) < 4; }));
    }
}

TEST_F(SyntheticCameraTest, UnofferedFormatFailsToNegotiate)
{
    const VideoFormat vga = FormatOf(watch, camera, 640, 480, true);
    VideoFormat odd = vga;
    odd.width = 1000;
    odd.height = 1000;
    VideoFormat slow = vga;
    // The `fps` field is left alone, so this case differs from a valid format only if the caps are
    // made from the fraction.
    slow.fpsNumerator = 15;  // offered at 30 only
    VideoFormat raw = FormatOf(watch, camera, 1280, 720, true);
    raw.compressed = false;  // offered as JPEG only
    raw.pixelFormat = QStringLiteral("YUY2");
    for (const VideoFormat& format : {odd, slow, raw}) {
        SCOPED_TRACE(format.width);
        Stream stream(watch, camera, format);
        // Linking succeeds even for these formats; the refusal comes once the pipeline starts and
        // the source negotiates.
        ASSERT_TRUE(stream.linked);
        const GstMiniRef<GstMessage> error = stream.Error();
        ASSERT_NE(error, nullptr);
        GError* detail = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(error.get(), &detail, &debug);
        EXPECT_TRUE(g_error_matches(detail, GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED)) << detail->message;
        // The error code is a general one for a failed stream. The reason is in the debug text,
        // which tells a refused format from other failures.
        EXPECT_TRUE(debug && std::strstr(debug, "not-negotiated")) << debug;
        g_error_free(detail);
        g_free(debug);
    }
}

TEST_F(SyntheticCameraTest, FormatChangesInReady)
{
    // Built without Stream's decoder, so that the sample's caps show what the source itself
    // delivers.
    GstRef<GstElement> pipeline = AdoptFloating(gst_pipeline_new(nullptr));
    GstElement* source = watch.CreateSource(camera);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    g_object_set(sink, "sync", FALSE, "max-buffers", 1, "drop", TRUE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, filter, sink, nullptr);
    ASSERT_TRUE(gst_element_link_many(source, filter, sink, nullptr));
    // JPEG, raw, and JPEG again: the source rebuilds its end for each kind.
    const VideoFormat formats[] = {FormatOf(watch, camera, 1280, 720, true), FormatOf(watch, camera, 320, 240, false),
                                   FormatOf(watch, camera, 640, 480, true)};
    for (const VideoFormat& format : formats) {
        SCOPED_TRACE(format.width);
        // Going down to READY stops the streaming and empties the sink, so the sample pulled below
        // belongs to the new format. The first round starts from NULL and passes through READY as
        // well.
        gst_element_set_state(pipeline.get(), GST_STATE_READY);
        g_object_set(filter, "caps", CapsForFormat(format).get(), nullptr);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        GstMiniRef<GstSample> sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND));
        ASSERT_NE(sample, nullptr);
        const GstStructure* structure = gst_caps_get_structure(gst_sample_get_caps(sample.get()), 0);
        int width = 0;
        gst_structure_get_int(structure, "width", &width);
        // The three widths differ, so a frame left from the round before would not pass.
        EXPECT_EQ(width, int(format.width));
        EXPECT_EQ(bool(gst_structure_has_name(structure, "image/jpeg")), format.compressed);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

TEST_F(SyntheticCameraTest, UnplugWhileStreamingFailsTheSource)
{
    Stream stream(watch, camera, FormatOf(watch, camera, 320, 240, false));
    // A frame must have come through first, or the unplugging could hit a source that is still
    // starting.
    ASSERT_FALSE(stream.Pull().empty());
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    const GstMiniRef<GstMessage> error = stream.Error();
    ASSERT_NE(error, nullptr);
    GError* detail = nullptr;
    gst_message_parse_error(error.get(), &detail, nullptr);
    // A lost device is a resource error, unlike the stream error that a refused format gives.
    EXPECT_EQ(detail->domain, GST_RESOURCE_ERROR);
    g_error_free(detail);
    // The watch must report the removal too, independently of the error in the pipeline.
    const auto events = PollEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DeviceWatch::Event::Removed);
}
