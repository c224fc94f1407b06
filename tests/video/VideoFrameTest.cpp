// Camera frames stay in YUV until shown: the conversion must follow the stream's colour
// rules as GStreamer's own converter does, and sampling must take the right pixels.
#include "MediaTestSupport.h"
#include "video/gst/FrameSlot.h"
#include "video/gst/GstSupport.h"

#include <QPainter>
#include <gst/video/video.h>
#include <gtest/gtest.h>

namespace {
// The textbook conversion in double precision, rounded.
QImage ExactConversion(const GstVideoInfo& info, const uint8_t* data)
{
    gdouble kr = 0, kb = 0;
    gst_video_color_matrix_get_Kr_Kb(info.colorimetry.matrix, &kr, &kb);
    const bool full = info.colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255;
    QImage image(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info), QImage::Format_RGB32);
    const auto at = [&](int plane, int x, int y) {
        return double(data[info.offset[plane] + gsize(y) * gsize(info.stride[plane]) + gsize(x)]);
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double l = full ? at(0, x, y) : (at(0, x, y) - 16) * 255 / 219;
            const double cb = (at(1, x / 2, y / 2) - 128) * (full ? 1 : 255.0 / 224);
            const double cr = (at(2, x / 2, y / 2) - 128) * (full ? 1 : 255.0 / 224);
            const double r = l + 2 * (1 - kr) * cr, b = l + 2 * (1 - kb) * cb;
            const double g = (l - kr * r - kb * b) / (1 - kr - kb);
            const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
            image.setPixel(x, y, qRgb(channel(r), channel(g), channel(b)));
        }
    return image;
}

// An I420 sample of noise under the given colorimetry, through the frame slot as the
// display's appsink hands it over; `gstreamer` gets GStreamer's conversion to BGRx and
// `exact` the textbook one.
VideoFrame StoreNoise(QSize size, const char* colorimetry, QImage& gstreamer, QImage& exact)
{
    QImage& expected = gstreamer;
    GstMiniRef<GstCaps> caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                                 size.width(), "height", G_TYPE_INT, size.height(), "colorimetry", G_TYPE_STRING, colorimetry, nullptr));
    GstVideoInfo in;
    EXPECT_TRUE(gst_video_info_from_caps(&in, caps.get()));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, in.size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    quint32 noise = 88172645u;
    for (gsize i = 0; i < map.size; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        map.data[i] = uint8_t(noise);
    }
    exact = ExactConversion(in, map.data);
    gst_buffer_unmap(buffer, &map);

    GstVideoInfo out;
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRx, guint(size.width()), guint(size.height()));
    expected = QImage(size, QImage::Format_RGB32);
    GstVideoFrame source, target;
    gst_video_frame_map(&source, &in, buffer, GST_MAP_READ);
    GstBuffer* converted = gst_buffer_new_wrapped_full(GstMemoryFlags(0), expected.bits(), gsize(expected.sizeInBytes()), 0,
                                                       gsize(expected.sizeInBytes()), nullptr, nullptr);
    out.stride[0] = int(expected.bytesPerLine());
    gst_video_frame_map(&target, &out, converted, GST_MAP_WRITE);
    GstVideoConverter* converter = gst_video_converter_new(
        &in, &out,
        gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
                          GST_VIDEO_DITHER_NONE, GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD,
                          GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_NEAREST, nullptr));
    gst_video_converter_frame(converter, &source, &target);
    gst_video_converter_free(converter);
    gst_video_frame_unmap(&target);
    gst_video_frame_unmap(&source);
    gst_buffer_unref(converted);

    FrameSlot slot;
    slot.Store(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
    gst_buffer_unref(buffer);
    return slot.Latest();
}

int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}
}

TEST(VideoFrame, ConvertsAsGStreamerDoesUnderEachColourRule)
{
    ASSERT_TRUE(EnsureGStreamer());
    struct Case {
        const char* colorimetry;  // range:matrix:transfer:primaries
        QSize size;
    };
    // A JPEG's full-range BT.601, video's BT.601 and BT.709; odd sides share the last chroma sample.
    for (const Case& c : {Case{"1:4:0:0", {64, 48}}, Case{"2:4:5:4", {64, 48}}, Case{"2:3:5:1", {33, 17}},
                          Case{"1:4:0:0", {1, 1}}}) {
        QImage gstreamer, exact;
        const VideoFrame frame = StoreNoise(c.size, c.colorimetry, gstreamer, exact);
        ASSERT_TRUE(frame.IsYuv()) << c.colorimetry;
        ASSERT_EQ(frame.Size(), c.size);
        const QImage converted = frame.ToImage();
        ASSERT_EQ(converted.size(), c.size);
        EXPECT_LE(LargestDifference(converted, exact), 1) << c.colorimetry << " " << c.size.width();
        // GStreamer's own converter trades a few levels for speed; another matrix or
        // range would be tens of levels off.
        EXPECT_LE(LargestDifference(converted, gstreamer), 6) << c.colorimetry << " " << c.size.width();
    }
}

TEST(VideoFrame, SamplesTheNearestPixelOfAFractionalPart)
{
    // The same picture as YUV and as 32 bits sample alike, whichever part and scale.
    const VideoFrame yuv = MakeYuvFrame({40, 30});
    const QImage whole = yuv.ToImage();
    const VideoFrame picture(whole);
    struct Case {
        QRectF source;
        QSize size;
    };
    for (const Case& c : {Case{{0, 0, 40, 30}, {40, 30}}, Case{{0, 0, 40, 30}, {17, 13}}, Case{{3.5, 2.25, 10, 5}, {40, 20}},
                          Case{{39, 29, 1, 1}, {3, 3}}}) {
        const QImage a = yuv.Sample(c.source, c.size), b = picture.Sample(c.source, c.size);
        ASSERT_EQ(a.size(), c.size);
        EXPECT_EQ(a, b);
    }
    // Halving puts each centre on a boundary, which takes the first pixel, as QPainter does:
    // target pixel i shows source pixel 2i.
    const QImage half = yuv.Sample(QRectF(0, 0, 40, 30), {20, 15});
    EXPECT_EQ(half.pixel(0, 0), whole.pixel(0, 0));
    EXPECT_EQ(half.pixel(19, 14), whole.pixel(38, 28));
    QImage painted(20, 15, QImage::Format_RGB32);
    QPainter(&painted).drawImage(QRectF(0, 0, 20, 15), whole, QRectF(0, 0, 40, 30));
    EXPECT_EQ(half, painted);
    // A part starting at 3.5 has its first centre at 3.75: pixel 3, not 4.
    EXPECT_EQ(yuv.Sample(QRectF(3.5, 0, 1, 1), {2, 1}).pixel(0, 0), whole.pixel(3, 0));
}
