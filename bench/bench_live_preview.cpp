// The view's preview while a correction slider is dragged: a 2592 × 1944 24-bit camera picture
// in a 1920 × 1080 viewport, at fit (arg 0) and at 100 %, every correction at its heaviest
// (brightness and contrast, blur 10 or sharpen 100, grey, sketch). One frame is a new setting
// handed to the view until the view has painted the part corrected for it; the settings
// alternate so that every frame is computed afresh. Aim: within 30 ms. The reference is the
// plain repaint of the same view without a preview, measured in the same run.
// A slider moving faster than parts are made gets parts at half the scale: the coarse case
// times one such part, from the end of the part before it to its repaint.
#include "BenchRatio.h"
#include "BenchViewport.h"
#include "app/CommandIds.h"
#include "app/SharedResources.h"
#include "document/CDoc.h"
#include "document/EffectParams.h"
#include "view/CChildViewImage.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kWidth = 2592, kHeight = 1944;
constexpr QSize kViewport(1920, 1080);

// The view and its document are made once and never deleted, as the view must not
// outlive the application. Its constructor clears the document, so the picture is put in after it.
CChildViewImage& SharedView()
{
    static CChildViewImage* view = [] {
        auto* made = new CChildViewImage(*new CDoc);
        CDoc& doc = made->Document();
        auto image = std::make_unique<CMyImage>();
        image->Create(kWidth, kHeight, 24);
        uint8_t* bits = image->Bits();
        const int64_t size = image->RowBytes() * kHeight;
        for (int64_t i = 0; i < size; ++i)
            bits[i] = uint8_t(i * 7 + (i >> 12)); // not blank, so edges and blur have work
        doc.PushImage(std::move(image));
        doc.MarkLoaded(false);
        made->resize(kViewport);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *view;
}

// Fit (0) or a preset percentage, the view centred on the page's middle.
bool SetZoom(CChildViewImage& view, int percent)
{
    view.OnCommand(percent == 0 ? Cmd::kZoomFit : Cmd::kZoom100);
    const bool fitted = FitViewport(view, kViewport);
    for (QScrollBar* bar : {view.horizontalScrollBar(), view.verticalScrollBar()})
        bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    return fitted;
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
    state.counters["ms"] = ms;
    state.SetLabel(ms <= 30.0 ? "within 30 ms" : "OVER 30 ms");
}

// The sliders at their ends (sharpness −100 blurs by 10, +100 sharpens fully) with both boxes
// ticked; the brightness steps by one slider notch every other frame.
void PreviewFrames(benchmark::State& state, int sharpness)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, int(state.range(0))))
        return state.SkipWithError("viewport is not 1920 x 1080");
    const EffectParams records[2] = {RecordFromControls({100, 100, sharpness, true, true}),
                                     RecordFromControls({99, 100, sharpness, true, true})};
    const auto frame = [&](const EffectParams& record) {
        view.SetCorrectionPreview(record);
        while (!(view.Preview().Latest().record == record && !view.Preview().Latest().picture.isNull()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view.viewport()->repaint();
    };
    frame(records[1]); // the copy of the picture and its reduced level are made here, untimed
    int index = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame(records[index++ % 2]);
    Report(state, std::chrono::steady_clock::now() - start);
    view.SetCorrectionPreview(std::nullopt);
    QCoreApplication::processEvents();
}

void BM_LivePreviewBlur(benchmark::State& state)
{
    PreviewFrames(state, -100);
}
BENCHMARK(BM_LivePreviewBlur)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LivePreviewSharpen(benchmark::State& state)
{
    PreviewFrames(state, 100);
}
BENCHMARK(BM_LivePreviewSharpen)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether the view holds the part for record at that shrink.
bool Holds(const CChildViewImage& view, const EffectParams& record, int shrink)
{
    const CorrectionPreview::Frame& frame = view.Preview().Latest();
    return frame.record == record && frame.shrink == shrink && !frame.picture.isNull();
}

void WaitFor(const CChildViewImage& view, const EffectParams& record, int shrink)
{
    while (!Holds(view, record, shrink))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_LivePreviewCoarse(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, int(state.range(0))))
        return state.SkipWithError("viewport is not 1920 x 1080");
    const EffectParams records[3] = {RecordFromControls({100, 100, -100, true, true}),
                                     RecordFromControls({99, 100, -100, true, true}),
                                     RecordFromControls({98, 100, -100, true, true})};
    // One part for busy, the coarse one for the settings asked meanwhile, timed from the end of
    // the first to its repaint, then the full one that follows, untimed.
    const auto cycle = [&](const EffectParams& busy) {
        const EffectParams& behind = records[2];
        view.SetCorrectionPreview(busy);
        view.SetCorrectionPreview(behind);
        WaitFor(view, busy, 1);
        const auto start = std::chrono::steady_clock::now();
        WaitFor(view, behind, 2);
        view.viewport()->repaint();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        WaitFor(view, behind, 1);
        return std::chrono::duration<double>(elapsed).count();
    };
    cycle(records[0]); // the copy of the picture and its reduced levels are made here
    int index = 0;
    for (auto _ : state)
        state.SetIterationTime(cycle(records[index++ % 2]));
    view.SetCorrectionPreview(std::nullopt);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_LivePreviewCoarse)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PlainRepaint(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, int(state.range(0))))
        return state.SkipWithError("viewport is not 1920 x 1080");
    view.viewport()->repaint(); // the reduced copy is made here, untimed
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        view.viewport()->repaint();
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_PlainRepaint)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The ratio says what a preview frame costs beside a repaint; the aim that matters is the
    // 30 ms of the label.
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_LivePreviewBlur/0/real_time", "BM_PlainRepaint/0/real_time", 10.0},
                                    {"BM_LivePreviewBlur/100/real_time", "BM_PlainRepaint/100/real_time", 10.0},
                                    {"BM_LivePreviewSharpen/0/real_time", "BM_PlainRepaint/0/real_time", 10.0},
                                    {"BM_LivePreviewSharpen/100/real_time", "BM_PlainRepaint/100/real_time", 10.0},
                                    {"BM_LivePreviewCoarse/0/manual_time", "BM_PlainRepaint/0/real_time", 10.0},
                                    {"BM_LivePreviewCoarse/100/manual_time", "BM_PlainRepaint/100/real_time", 10.0}});
}
