// One repaint of the video area in a 1920 × 1080 viewport showing a 2592 × 1944 frame at
// 32 bits, at fit, 100 % and 400 %, against a bare QPainter::drawImage of the same part of
// the frame, with the same scaling and the same fast transform, into an image of the
// viewport's size, in the same run. Aim: at most 1.5 × the bare draw and within 8 ms
// (the "ms" counter), so that a 15 fps preview leaves the machine most of its time.
// The view is timed both through its window's repaint and through QWidget::render into
// an image, the latter drawing into the same kind of target as the reference.
// A camera's frame comes as YUV and is converted where it is painted, only the part shown,
// on the interface thread: that repaint is measured against GStreamer's converter doing the
// same, on one thread, converting only the part the view shows (at fit scaled as it converts,
// nearest neighbour, as the view samples it; at 400 % the frame pixels shown, then enlarged
// by the bare draw), then the bare draw (aim: at most 1.0 ×). The former reference, the
// whole frame converted at every paint, is printed beside it for comparison.
#include "BenchRatio.h"
#include "BenchViewport.h"
#include "app/CommandIds.h"
#include "video/gst/FrameSlot.h"
#include "video/gst/GstSupport.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/VideoFrameSource.h"

#include <gst/video/video.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

namespace {

constexpr QSize kFrameSize(2592, 1944);
constexpr QSize kViewport(1920, 1080);
constexpr int kFit = 0;

// Not blank, so no blit can take a shortcut.
QImage PatternFrame()
{
    QImage frame(kFrameSize, QImage::Format_RGB32);
    uint8_t* bits = frame.bits();
    for (qsizetype i = 0; i < frame.sizeInBytes(); ++i)
        bits[i] = uint8_t(i * 7 + (i >> 12));
    return frame;
}

// The same kind of pattern as an I420 frame with a JPEG's colour rules, in a GStreamer
// buffer, as the camera's decoder gives it.
struct YuvPattern {
    YuvPattern()
    {
        gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, kFrameSize.width(), kFrameSize.height());
        info.colorimetry.range = GST_VIDEO_COLOR_RANGE_0_255;
        buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        for (gsize i = 0; i < map.size; ++i)
            map.data[i] = uint8_t(i * 7 + (i >> 12));
        gst_buffer_unmap(buffer, &map);
        gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ);
        GstCaps* caps = gst_video_info_to_caps(&info);
        frame = FrameOfSample(gst_sample_new(buffer, caps, nullptr, nullptr));  // as the display's appsink hands it on
        gst_caps_unref(caps);
    }
    GstVideoInfo info;
    GstBuffer* buffer = nullptr;  // kept for the program's life, as the view is
    GstVideoFrame mapped;
    VideoFrame frame;
};

const YuvPattern& SharedYuv()
{
    static const YuvPattern* pattern = new YuvPattern;
    return *pattern;
}

// A still picture, ready, so that each layout centres it as a newly opened preview would be.
class StillFrame : public VideoFrameSource {
public:
    explicit StillFrame(VideoFrame shown) : frame(std::move(shown)) {}
    std::optional<QSize> NativeSize() const override { return frame.Size(); }
    VideoFrame Frame() const override { return frame; }
    PlayerState State() const override { return PlayerState::Ready; }
    void TogglePlayPause() override {}

    VideoFrame frame;
};

// Made once and never deleted, as the view must not outlive the application.
MediaPlayerView* MakeView(VideoFrame frame)
{
    auto* made = new MediaPlayerView(*new StillFrame(std::move(frame)));
    made->resize(kViewport);
    made->show();
    QCoreApplication::processEvents();
    return made;
}

MediaPlayerView& SharedView()
{
    static MediaPlayerView* view = MakeView(VideoFrame(PatternFrame()));
    return *view;
}

MediaPlayerView& SharedYuvView()
{
    static MediaPlayerView* view = MakeView(SharedYuv().frame);
    return *view;
}

// Zooms, then sizes the window so that the viewport, whatever scroll bars the zoom brings,
// is 1920 × 1080. At fit the bars never show, so the window is the viewport.
bool SetZoom(MediaPlayerView& view, int percent)
{
    view.ApplyZoomCommand(percent == kFit ? Cmd::kZoomFit : percent == 100 ? Cmd::kZoom100 : Cmd::kZoom400);
    return FitViewport(view, kViewport);
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
    state.counters["ms"] = ms;
    state.SetLabel(ms <= 8.0 ? "within 8 ms" : "OVER 8 ms");
}

void Repaints(benchmark::State& state, MediaPlayerView& view, int percent)
{
    if (!SetZoom(view, percent))
        return state.SkipWithError("viewport is not 1920 x 1080");
    view.viewport()->repaint();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        view.viewport()->repaint();
    Report(state, std::chrono::steady_clock::now() - start);
}

void BM_VideoAreaRepaint(benchmark::State& state, int percent)
{
    Repaints(state, SharedView(), percent);
}
BENCHMARK_CAPTURE(BM_VideoAreaRepaint, fit, kFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoAreaRepaint, 100, 100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoAreaRepaint, 400, 400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoAreaRepaintYuv(benchmark::State& state, int percent)
{
    Repaints(state, SharedYuvView(), percent);
}
BENCHMARK_CAPTURE(BM_VideoAreaRepaintYuv, fit, kFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoAreaRepaintYuv, 100, 100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoAreaRepaintYuv, 400, 400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoAreaRender(benchmark::State& state, int percent)
{
    MediaPlayerView& view = SharedView();
    if (!SetZoom(view, percent))
        return state.SkipWithError("viewport is not 1920 x 1080");
    QImage target(kViewport, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        view.viewport()->render(&target);
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK_CAPTURE(BM_VideoAreaRender, fit, kFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoAreaRender, 100, 100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoAreaRender, 400, 400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the part of the frame the view shows, scaled the same way into the same place
// of a viewport-sized image. Worked out here rather than taken from the view, centred as the
// view centres it: at fit the whole frame into 1440 × 1080 in the middle, at 100 % and 400 %
// the frame's middle 1920 × 1080 and 480 × 270 over the whole image.
enum class Convert { None, WholeFrame, PartShown };

// The part `from` (even left and top) of the YUV frame as a frame of its own, its planes
// read in place: GStreamer's converter then takes its fast path, which it leaves for a
// cropping of its own.
struct FramePart {
    explicit FramePart(const QRect& from)
    {
        const GstVideoFrame& whole = SharedYuv().mapped;
        info = whole.info;
        info.width = from.width();
        info.height = from.height();
        frame = whole;
        frame.info = info;
        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane == 0 ? 0 : 1;
            frame.data[plane] = static_cast<uint8_t*>(whole.data[plane]) + (from.y() >> shift) * info.stride[plane]
                                + (from.x() >> shift);
        }
    }
    GstVideoInfo info;
    GstVideoFrame frame;
};

// A converter of `in` to BGRx of `size`, by the nearest pixel when scaled, on one thread.
GstVideoConverter* Converter(const GstVideoInfo& in, const QSize& size, GstVideoInfo& bgrx)
{
    gst_video_info_set_format(&bgrx, GST_VIDEO_FORMAT_BGRx, size.width(), size.height());
    GstStructure* options =
        gst_structure_new("GstVideoConverter", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1u, nullptr);
    if (QSize(in.width, in.height) != size)
        gst_structure_set(options, GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
                          GST_VIDEO_RESAMPLER_METHOD_NEAREST, GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD,
                          GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_NEAREST, nullptr);
    return gst_video_converter_new(const_cast<GstVideoInfo*>(&in), &bgrx, options);
}

void BareDraw(benchmark::State& state, int percent, Convert convert)
{
    const QImage pattern = PatternFrame();
    QImage source = pattern;
    GstVideoInfo bgrx;
    gst_video_info_set_format(&bgrx, GST_VIDEO_FORMAT_BGRx, kFrameSize.width(), kFrameSize.height());
    GstVideoConverter* converter = convert == Convert::WholeFrame
                                       ? gst_video_converter_new(const_cast<GstVideoInfo*>(&SharedYuv().info), &bgrx, nullptr)
                                       : nullptr;
    QImage target(kViewport, QImage::Format_RGB32);
    target.fill(Qt::darkGray);
    QRect to(QPoint(), kViewport);
    QRectF from{QPointF(), QSizeF(kFrameSize)};
    if (percent == kFit) {
        const QSize shown = kFrameSize.scaled(kViewport, Qt::KeepAspectRatio);
        to = QRect(QPoint((kViewport.width() - shown.width()) / 2, (kViewport.height() - shown.height()) / 2), shown);
    } else {
        const QSizeF part = QSizeF(kViewport) * 100.0 / percent;
        // The view rounds its scroll offset to whole viewport pixels.
        const QPoint offset((kFrameSize.width() * percent / 100 - kViewport.width() + 1) / 2,
                            (kFrameSize.height() * percent / 100 - kViewport.height() + 1) / 2);
        from = QRectF(QPointF(offset) * 100.0 / percent, part);
    }
    // The frame pixels shown (from an even row and column, as 4:2:0 chroma goes), converted
    // at the size they are drawn at unless enlarged.
    QRect pixels = from.toAlignedRect() & QRect(QPoint(), kFrameSize);
    pixels.setLeft(pixels.left() & ~1);
    pixels.setTop(pixels.top() & ~1);
    const FramePart part(pixels);
    const GstVideoFrame* yuv = &SharedYuv().mapped;
    if (convert == Convert::PartShown) {
        const QSize size = percent == 400 ? pixels.size() : to.size();
        source = QImage(size, QImage::Format_RGB32);
        converter = Converter(part.info, size, bgrx);
        yuv = &part.frame;
        if (percent == 400)
            from.translate(-pixels.topLeft());
        else
            from = QRectF(QPointF(), QSizeF(size));
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (converter) {
            GstBuffer* converted = gst_buffer_new_wrapped_full(GstMemoryFlags(0), source.bits(), gsize(source.sizeInBytes()),
                                                               0, gsize(source.sizeInBytes()), nullptr, nullptr);
            GstVideoFrame out;
            gst_video_frame_map(&out, &bgrx, converted, GST_MAP_WRITE);
            gst_video_converter_frame(converter, yuv, &out);
            gst_video_frame_unmap(&out);
            gst_buffer_unref(converted);
        }
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(to), source, from);
    }
    Report(state, std::chrono::steady_clock::now() - start);
    if (converter)
        gst_video_converter_free(converter);
}

void BM_BareDrawImage(benchmark::State& state, int percent)
{
    BareDraw(state, percent, Convert::None);
}
BENCHMARK_CAPTURE(BM_BareDrawImage, fit, kFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareDrawImage, 100, 100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareDrawImage, 400, 400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareConvertShownAndDraw(benchmark::State& state, int percent)
{
    BareDraw(state, percent, Convert::PartShown);
}
BENCHMARK_CAPTURE(BM_BareConvertShownAndDraw, fit, kFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareConvertShownAndDraw, 100, 100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareConvertShownAndDraw, 400, 400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareConvertAndDraw(benchmark::State& state, int percent)
{
    BareDraw(state, percent, Convert::WholeFrame);
}
BENCHMARK_CAPTURE(BM_BareConvertAndDraw, fit, kFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareConvertAndDraw, 100, 100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareConvertAndDraw, 400, 400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!EnsureGStreamer())
        return 1;
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_VideoAreaRepaint/fit/real_time", "BM_BareDrawImage/fit/real_time", 1.5},
                                    {"BM_VideoAreaRepaint/100/real_time", "BM_BareDrawImage/100/real_time", 1.5},
                                    {"BM_VideoAreaRepaint/400/real_time", "BM_BareDrawImage/400/real_time", 1.5},
                                    {"BM_VideoAreaRender/fit/real_time", "BM_BareDrawImage/fit/real_time", 1.5},
                                    {"BM_VideoAreaRender/100/real_time", "BM_BareDrawImage/100/real_time", 1.5},
                                    {"BM_VideoAreaRender/400/real_time", "BM_BareDrawImage/400/real_time", 1.5},
                                    {"BM_VideoAreaRepaintYuv/fit/real_time", "BM_BareConvertShownAndDraw/fit/real_time", 1.0},
                                    {"BM_VideoAreaRepaintYuv/100/real_time", "BM_BareConvertShownAndDraw/100/real_time", 1.0},
                                    {"BM_VideoAreaRepaintYuv/400/real_time", "BM_BareConvertShownAndDraw/400/real_time", 1.0},
                                    {"BM_VideoAreaRepaintYuv/fit/real_time", "BM_BareConvertAndDraw/fit/real_time", 0},
                                    {"BM_VideoAreaRepaintYuv/100/real_time", "BM_BareConvertAndDraw/100/real_time", 0},
                                    {"BM_VideoAreaRepaintYuv/400/real_time", "BM_BareConvertAndDraw/400/real_time", 0}});
}
