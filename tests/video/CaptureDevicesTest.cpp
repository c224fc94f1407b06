#include "video/gst/DeviceWatch.h"
#include "video/gst/V4l2CameraControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <map>

namespace {

// GStreamer has to be initialised before caps can be parsed. The returned holder owns the caps, so
// a pointer taken with get() is good only as long as the holder lives.
GstMiniRef<GstCaps> Caps(const char* text)
{
    EXPECT_TRUE(EnsureGStreamer());
    return GstMiniRef<GstCaps>(gst_caps_from_string(text));
}

// The rate is a fraction: fps 15 with denominator 2 gives 7.5. The pixel format follows from
// compressed alone, MJPG or YUY2.
VideoFormat Format(quint32 width, quint32 height, int fps, bool compressed, int denominator = 1)
{
    VideoFormat format;
    format.width = width;
    format.height = height;
    format.fpsNumerator = fps;
    format.fpsDenominator = denominator;
    format.fps = double(fps) / denominator;
    format.compressed = compressed;
    format.pixelFormat = compressed ? QStringLiteral("MJPG") : QStringLiteral("YUY2");
    return format;
}

}  // namespace

TEST(CaptureDevices, LinkHasLowerCaseIdentifiers)
{
    // Only the vendor and product identifiers are lowered; the serial number keeps its capitals.
    EXPECT_EQ(BuildDeviceLink(QStringLiteral("05A3"), QStringLiteral("9530"), QStringLiteral("SN01"),
                              QStringLiteral("/dev/video2")),
              QStringLiteral("usb#vid_05a3&pid_9530#SN01#/dev/video2"));
}

TEST(CaptureDevices, V4l2LinkFromUdevElseSysfs)
{
    // sysfs as the kernel lays it out: the node's device is the USB interface, below the USB device.
    QTemporaryDir sysfs;
    const QString root = sysfs.path();
    // Builds a USB device folder with an interface folder below it and returns the interface's
    // path. The identifier files lie one level up from there, so the code under test has to climb
    // to find them.
    const auto usbDevice = [&](const QString& name, const QByteArray& serial) {
        const QString device = root + QStringLiteral("/devices/usb1/") + name;
        QDir().mkpath(device + QStringLiteral("/") + name + QStringLiteral(":1.0"));
        // A lambda of its own because ASSERT_ macros return without a value, which usbDevice,
        // returning a path, could not do.
        const auto write = [&](const char* file, const QByteArray& value) {
            QFile out(device + QStringLiteral("/") + QLatin1String(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // Attribute files in sysfs end in a newline; the expected links have none, so the
            // reader must strip it.
            out.write(value + "\n");
        };
        write("idVendor", "05a3");
        write("idProduct", "9530");
        // Without a serial number the file is absent, not empty.
        if (!serial.isEmpty())
            write("serial", serial);
        return device + QStringLiteral("/") + name + QStringLiteral(":1.0");
    };
    const auto node = [&](const char* name, const QString& interface) {
        const QString folder = root + QStringLiteral("/class/video4linux/") + QLatin1String(name);
        QDir().mkpath(folder);
        // As in sysfs, "device" is a symbolic link, so a parent folder has to be sought from the
        // link's target and not from the class folder.
        ASSERT_TRUE(QFile::link(interface, folder + QStringLiteral("/device")));
    };
    node("video3", usbDevice(QStringLiteral("1-2"), "SN9"));
    node("video5", usbDevice(QStringLiteral("1-3"), {}));

    // The first case shows that given properties win: video3 has 05a3 and SN9 in the tree, but
    // 32e4 and ABC come out. The second takes everything from the tree. The third has no serial
    // number anywhere and puts the bus path in its place. The fourth has no USB identifiers and
    // gets the v4l2 form with its bus information.
    const struct {
        const char* properties;
        const char* link;
    } cases[] = {
        {"p, device.path=/dev/video3, device.vendor.id=(string)32E4, device.product.id=(string)9530, "
         "device.serial=(string)ABC",
         "usb#vid_32e4&pid_9530#ABC#/dev/video3"},
        {"p, device.path=/dev/video3", "usb#vid_05a3&pid_9530#SN9#/dev/video3"},
        {"p, device.path=/dev/video5, device.bus_path=pci-0000:00:14.0-usb-0:3:1.0",
         "usb#vid_05a3&pid_9530#pci-0000:00:14.0-usb-0:3:1.0#/dev/video5"},
        {"p, device.path=/dev/video7, v4l2.device.bus_info=platform:vivid-000", "v4l2#platform:vivid-000#/dev/video7"},
    };
    ASSERT_TRUE(EnsureGStreamer());
    for (const auto& c : cases) {
        GstStructure* properties = gst_structure_from_string(c.properties, nullptr);
        ASSERT_NE(properties, nullptr) << c.properties;
        EXPECT_EQ(V4l2DeviceLink(properties, root), QLatin1String(c.link));
        // The test owns the structure; V4l2DeviceLink only reads it.
        gst_structure_free(properties);
    }
}

TEST(CaptureDevices, SupportedCameraByIdentifierThenTableOrder)
{
    const auto device = [](const char* link) { return CaptureDevice{QStringLiteral("camera"), QString::fromLatin1(link)}; };
    const CaptureDevice webcam = device("usb#vid_046d&pid_0825#A1#/dev/video0");
    const CaptureDevice older = device("usb#vid_05a3&pid_8530#B2#/dev/video2");
    const CaptureDevice current = device("usb#vid_05a3&pid_9530#C3#/dev/video4");
    const CaptureDevice newest = device("USB#VID_32E4&PID_9530#D4#/dev/video6");
    const struct {
        std::vector<CaptureDevice> devices;
        int expected;
    } cases[] = {
        {{current, newest}, 1},  // the preferred identifier wins over the table order
        {{webcam, older, current}, 2},
        {{older, webcam}, 0},
        {{webcam, older, older}, 1},
        {{webcam}, -1},
        {{}, -1},
    };
    for (const auto& c : cases) {
        g_supportedCameraFound = c.expected < 0;  // the opposite of what must come out
        EXPECT_EQ(FindSupportedCamera(c.devices), c.expected);
        EXPECT_EQ(g_supportedCameraFound, c.expected >= 0);
    }
    // One device alone, as a still's maker is told, leaves what the search found alone.
    g_supportedCameraFound = false;
    for (const CaptureDevice& camera : {older, current, newest})
        EXPECT_TRUE(IsSupportedCamera(camera)) << camera.link.toStdString();
    EXPECT_FALSE(IsSupportedCamera(webcam));
    EXPECT_FALSE(IsSupportedCamera(device("usb#vid_05a3&pid_9531#E5#/dev/video8")));
    EXPECT_FALSE(g_supportedCameraFound);
}

TEST(CaptureDevices, FormatTableFromCaps)
{
    // Lists multiply out: two rates give two entries, and so do two pixel formats. The bayer
    // structure gives none. Ranges are taken at their upper ends, here 1920 x 1080 at 60, and a
    // structure without a rate is kept with 0/1.
    const auto formats = FormatsFromCaps(Caps(
        "image/jpeg, width=1280, height=720, framerate={ 30/1, 15/2 }; "
        "video/x-raw, format={ YUY2, NV12 }, width=640, height=480, framerate=30/1; "
        "video/x-bayer, format=bggr, width=640, height=480, framerate=30/1; "
        "video/x-raw, format=YUY2, width=[ 16, 1920 ], height=[ 16, 1080 ], framerate=[ 1/1, 60/1 ]; "
        "video/x-raw, format=GRAY8, width=320, height=240")
                                          .get());
    const struct {
        quint32 width, height;
        int numerator, denominator;
        double fps;
        const char* pixelFormat;
        bool compressed;
    } expected[] = {
        {1280, 720, 30, 1, 30.0, "MJPG", true},  {1280, 720, 15, 2, 7.5, "MJPG", true},
        {640, 480, 30, 1, 30.0, "YUY2", false},  {640, 480, 30, 1, 30.0, "NV12", false},
        {1920, 1080, 60, 1, 60.0, "YUY2", false}, {320, 240, 0, 1, 0.0, "GRAY8", false},
    };
    ASSERT_EQ(formats.size(), std::size(expected));
    for (size_t i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(i);
        // The index counts the entries kept, so the skipped bayer structure leaves no gap.
        EXPECT_EQ(formats[i].mediaTypeIndex, int(i));
        EXPECT_EQ(formats[i].width, expected[i].width);
        EXPECT_EQ(formats[i].height, expected[i].height);
        EXPECT_EQ(formats[i].fpsNumerator, expected[i].numerator);
        EXPECT_EQ(formats[i].fpsDenominator, expected[i].denominator);
        EXPECT_DOUBLE_EQ(formats[i].fps, expected[i].fps);
        EXPECT_EQ(formats[i].pixelFormat, QLatin1String(expected[i].pixelFormat));
        EXPECT_EQ(formats[i].compressed, expected[i].compressed);
    }
}

TEST(CaptureDevices, FormatTableStopsAtItsCapacity)
{
    // Tried exactly at the limit and one past it: both must give a full table, the second by
    // dropping its last rate.
    for (int count : {kMaxVideoFormats, kMaxVideoFormats + 1}) {
        QByteArray rates;
        // Rate i/1 is the i-th entry, so the numerator of the last entry tells which one the table
        // ended with.
        for (int i = 1; i <= count; ++i)
            rates += (i > 1 ? ", " : "") + QByteArray::number(i) + "/1";
        const auto formats =
            FormatsFromCaps(Caps(("image/jpeg, width=640, height=480, framerate={ " + rates + " }").constData()).get());
        ASSERT_EQ(int(formats.size()), kMaxVideoFormats);
        EXPECT_EQ(formats.back().fpsNumerator, kMaxVideoFormats);
    }
}

TEST(CaptureDevices, SourceCapsHoldOnlyWhatSelectsTheFormat)
{
    // One compressed format and one raw at 15/2, so that both the field count and a fractional
    // rate go through the round trip.
    for (const VideoFormat& format : {Format(2592, 1944, 15, true), Format(640, 480, 15, false, 2)}) {
        const GstMiniRef<GstCaps> caps = CapsForFormat(format);
        ASSERT_EQ(gst_caps_get_size(caps.get()), 1u);
        // Width, height and rate make three fields for JPEG; raw video needs the pixel format as a
        // fourth.
        EXPECT_EQ(gst_structure_n_fields(gst_caps_get_structure(caps.get(), 0)), format.compressed ? 3 : 4);
        const auto back = FormatsFromCaps(caps.get());
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].width, format.width);
        EXPECT_EQ(back[0].height, format.height);
        EXPECT_EQ(back[0].fpsNumerator, format.fpsNumerator);
        EXPECT_EQ(back[0].fpsDenominator, format.fpsDenominator);
        EXPECT_EQ(back[0].pixelFormat, format.pixelFormat);
        EXPECT_EQ(back[0].compressed, format.compressed);
    }
}

TEST(CaptureDevices, OfferedFormatsOfTheSupportedCamera)
{
    const std::vector<VideoFormat> formats = {
        Format(640, 480, 30, false),    // 0: raw VGA, same rate as the JPEG one below
        Format(2592, 1944, 15, true),   // 1
        Format(1920, 1080, 15, true),   // 2: a lower rate of the same size as 3
        Format(1920, 1080, 25, true),   // 3
        Format(640, 480, 30, true),     // 4: preferred to 0
        Format(1280, 720, 30, true),    // 5
        Format(1280, 960, 15, true),    // 6
        Format(2048, 1536, 15, true),   // 7
        Format(1600, 1200, 15, true),   // 8
        Format(320, 240, 60, false),    // 9: the highest rate, but the eighth size
        Format(800, 600, 30, true),     // 10
        Format(1440, 1400, 30, true),   // 11: narrower than 1600 x 1200 but larger
    };
    // Each size is offered once: 1920 x 1080 keeps entry 3 at 25 fps over entry 2 at 15. The seven
    // largest sizes stay, so 800 x 600, 640 x 480 and 320 x 240 drop out, and with the last of
    // them its 60 fps, which therefore cannot decide the default.
    const OfferedFormats offered = OfferFormats(formats, true);
    // By area: 5.04M, 3.15M, 2.07M, 2.02M (1440 x 1400), 1.92M (1600 x 1200), 1.23M, 0.92M.
    EXPECT_EQ(offered.indexes, (std::vector<int>{1, 7, 3, 11, 8, 6, 5}));
    EXPECT_EQ(offered.defaultIndex, 11);  // the largest of the 30 fps entries, after 5 in the table

    const std::vector<VideoFormat> few = {Format(640, 480, 30, false), Format(1280, 720, 15, true),
                                          Format(640, 480, 30, true), Format(320, 240, 15, true, 2)};
    // Sizes of 1280 x 720, 640 x 480 and 320 x 240, with JPEG entry 2 replacing raw entry 0. The
    // default goes by rate before size: 640 x 480 at 30 fps wins over the larger picture at 15.
    const OfferedFormats small = OfferFormats(few, true);
    EXPECT_EQ(small.indexes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(small.defaultIndex, 2);
}

// At the same size and rate the JPEG entry wins whichever of the two the camera lists first.
TEST(CaptureDevices, OfferedFormatsPreferCompressedAtATieInEitherOrder)
{
    const std::vector<VideoFormat> compressedFirst = {Format(1280, 960, 15, true), Format(640, 480, 30, true),
                                                      Format(640, 480, 30, false), Format(1280, 960, 15, false)};
    const OfferedFormats first = OfferFormats(compressedFirst, true);
    EXPECT_EQ(first.indexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(first.defaultIndex, 1);

    const std::vector<VideoFormat> rawFirst = {Format(1280, 960, 15, false), Format(640, 480, 30, false),
                                               Format(640, 480, 30, true), Format(1280, 960, 15, true)};
    const OfferedFormats second = OfferFormats(rawFirst, true);
    EXPECT_EQ(second.indexes, (std::vector<int>{3, 2}));
    EXPECT_EQ(second.defaultIndex, 2);
}

TEST(CaptureDevices, OfferedFormatsOfAnyOtherCamera)
{
    const std::vector<VideoFormat> formats = {Format(640, 480, 30, false), Format(2592, 1944, 15, true),
                                              Format(640, 480, 30, true)};
    // The same size twice and the raw format both stay, in table order, and the first entry is the
    // default: none of the choosing done for the supported camera applies.
    const OfferedFormats offered = OfferFormats(formats, false);
    EXPECT_EQ(offered.indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(offered.defaultIndex, 0);
    EXPECT_TRUE(OfferFormats({}, false).indexes.empty());
    // With an empty table there is no valid index, so the default must be -1 and not 0.
    EXPECT_EQ(OfferFormats({}, true).defaultIndex, -1);
}

// V4L2 controls as uvcvideo answers them: the temperature inactive while automatic
// white balance is on, and refused then.
class FakeControls : public V4l2CameraControl::Controls {
public:
    // info holds the fixed description and value the current setting; the inactive flag is not
    // stored but worked out on each query.
    struct Control {
        V4l2CameraControl::ControlInfo info;
        qint32 value;
    };
    std::map<quint32, Control> controls;
    // Records attempts in order, including refused ones, so a test can tell a write that was
    // refused from one never tried.
    std::vector<std::pair<quint32, qint32>> writes;
    // Keeps the temperature inactive even after automatic white balance is switched off.
    bool stayInactive = false;

    // Looks at the current automatic value each time, so writing 0 to it makes the temperature
    // writable at once. Without an automatic control the temperature is active.
    bool Inactive(quint32 id) const
    {
        if (stayInactive && id == V4L2_CID_WHITE_BALANCE_TEMPERATURE)
            return true;
        auto automatic = controls.find(V4L2_CID_AUTO_WHITE_BALANCE);
        return id == V4L2_CID_WHITE_BALANCE_TEMPERATURE && automatic != controls.end() && automatic->second.value;
    }
    bool Query(quint32 id, V4l2CameraControl::ControlInfo& info) override
    {
        auto it = controls.find(id);
        if (it == controls.end())
            return false;
        info = it->second.info;
        // Added to the caller's copy only, so the flag is gone again once automatic mode ends.
        if (Inactive(id))
            info.flags |= V4L2_CTRL_FLAG_INACTIVE;
        return true;
    }
    // Unlike a write, a read succeeds on an inactive control.
    bool Read(quint32 id, qint32& value) override
    {
        auto it = controls.find(id);
        if (it == controls.end())
            return false;
        value = it->second.value;
        return true;
    }
    bool Write(quint32 id, qint32 value) override
    {
        // Recorded before the checks, which may still refuse the write.
        writes.emplace_back(id, value);
        auto it = controls.find(id);
        if (it == controls.end() || Inactive(id))
            return false;
        it->second.value = value;
        return true;
    }
};

TEST(V4l2CameraControl, PropertyNumbersMapToV4l2Controls)
{
    // The control numbers are written out so that the table does not lean on the header's names. 0
    // means no control: kColorEnable and kCameraPropertyCount have neither kind, and only white
    // balance and gain have an automatic one.
    const struct {
        qint32 number;
        quint32 value, automatic;
    } cases[] = {
        {kBrightness, 0x980900, 0}, {kContrast, 0x980901, 0},      {kHue, 0x980903, 0},
        {kSaturation, 0x980902, 0}, {kSharpness, 0x98091b, 0},     {kGamma, 0x980910, 0},
        {kColorEnable, 0, 0},       {kWhiteBalance, 0x98091a, 0x98090c},
        {kBacklightCompensation, 0x98091c, 0}, {kGain, 0x980913, 0x980912}, {kCameraPropertyCount, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(V4l2ControlsOf(c.number).value, c.value) << c.number;
        EXPECT_EQ(V4l2ControlsOf(c.number).automatic, c.automatic) << c.number;
    }
}

TEST(V4l2CameraControl, RangesOfTheControlsTheCameraHas)
{
    auto fake = std::make_unique<FakeControls>();
    // The braces hold minimum, maximum, step, default and flags, then the current value. Of the
    // controls set up here, the disabled sharpness must be left out, and automatic white balance
    // shows only as autoSupported on the temperature.
    fake->controls[V4L2_CID_BRIGHTNESS] = {{-64, 64, 1, 0, 0}, 0};
    fake->controls[V4L2_CID_SHARPNESS] = {{0, 6, 1, 3, V4L2_CTRL_FLAG_DISABLED}, 3};
    // Inactive here, since automatic white balance is on, yet its range must still be listed:
    // inactive is a passing state, disabled is not.
    fake->controls[V4L2_CID_WHITE_BALANCE_TEMPERATURE] = {{2800, 6500, 10, 4600, 0}, 4600};
    fake->controls[V4L2_CID_AUTO_WHITE_BALANCE] = {{0, 1, 1, 1, 0}, 1};
    // 2 to the power 40 does not fit 32 bits. There is no automatic gain control beside it, so
    // autoSupported has to be false although the property can have one.
    fake->controls[V4L2_CID_GAIN] = {{0, qint64(1) << 40, 1, 0, 0}, 0};
    V4l2CameraControl control(std::move(fake));
    const std::vector<CameraProperty> ranges = control.ReadRanges();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].number, kBrightness);
    EXPECT_EQ(ranges[0].minimum, -64);
    EXPECT_FALSE(ranges[0].autoSupported);
    EXPECT_EQ(ranges[1].number, kWhiteBalance);
    EXPECT_EQ(ranges[1].step, 10);
    EXPECT_EQ(ranges[1].defaultValue, 4600);
    EXPECT_TRUE(ranges[1].autoSupported);
    EXPECT_EQ(ranges[2].number, kGain);
    EXPECT_EQ(ranges[2].maximum, INT32_MAX);  // a 64-bit range held to the table's integers
    EXPECT_FALSE(ranges[2].autoSupported);
}

TEST(V4l2CameraControl, AutomaticModeIsLeftBeforeTheValueIsWritten)
{
    auto owned = std::make_unique<FakeControls>();
    // Taken before the move, which empties owned. The object then belongs to control, so the
    // pointer is good as long as control lives.
    FakeControls* fake = owned.get();
    fake->controls[V4L2_CID_WHITE_BALANCE_TEMPERATURE] = {{2800, 6500, 10, 4600, 0}, 4600};
    fake->controls[V4L2_CID_AUTO_WHITE_BALANCE] = {{0, 1, 1, 1, 0}, 1};
    fake->controls[V4L2_CID_BRIGHTNESS] = {{-64, 64, 1, 0, 0}, 0};
    V4l2CameraControl control(std::move(owned));
    using Writes = std::vector<std::pair<quint32, qint32>>;

    // Automatic mode is on at the start, so writing the temperature first would be refused; the
    // expected order is the only one that ends at 5000.
    ASSERT_TRUE(control.Set(kWhiteBalance, 5000, false));
    EXPECT_EQ(fake->writes, (Writes{{V4L2_CID_AUTO_WHITE_BALANCE, 0}, {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000}}));
    // Both start at the opposite of what is expected, so a Get() that left them alone would fail.
    qint32 value = 0;
    bool automatic = true;
    ASSERT_TRUE(control.Get(kWhiteBalance, value, automatic));
    EXPECT_EQ(value, 5000);
    EXPECT_FALSE(automatic);

    fake->writes.clear();
    ASSERT_TRUE(control.Set(kWhiteBalance, 3000, true));  // the value is not written in automatic mode
    EXPECT_EQ(fake->writes, (Writes{{V4L2_CID_AUTO_WHITE_BALANCE, 1}}));
    ASSERT_TRUE(control.Get(kWhiteBalance, value, automatic));
    EXPECT_TRUE(automatic);

    // A control still inactive is never written.
    fake->writes.clear();
    // The switch to manual is written and succeeds, but the temperature stays inactive, so Set()
    // must notice that before writing 5000 and return false.
    fake->stayInactive = true;
    EXPECT_FALSE(control.Set(kWhiteBalance, 5000, false));
    EXPECT_EQ(fake->writes, (Writes{{V4L2_CID_AUTO_WHITE_BALANCE, 0}}));

    // These three are refused before anything reaches the device: the list of attempts stays
    // empty, which a refusal by the fake itself would not give.
    fake->writes.clear();
    EXPECT_FALSE(control.Set(kBrightness, 10, true));  // brightness has no automatic mode
    EXPECT_FALSE(control.Set(kColorEnable, 1, false));
    EXPECT_FALSE(control.Set(kGain, 1, false));  // this camera has no gain
    EXPECT_TRUE(fake->writes.empty());
}

TEST(V4l2CameraControl, MissingDeviceNodeGivesNoControl)
{
    // A node that does not exist gives a null pointer, so callers have to test the result before
    // using it.
    EXPECT_EQ(V4l2CameraControl::Open(QStringLiteral("/dev/zelvio-no-such-video")), nullptr);
}
