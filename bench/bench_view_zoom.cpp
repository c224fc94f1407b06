// Zoom steps on a large picture: the document view in a 1920 × 1080 viewport steps its zoom
// by tenths from 100 % down to 10 % and back, repainting at each new zoom, on an 8000 × 6000
// picture (48 megapixels), and on a 16320 × 12240 one (200 megapixels), against the same on a
// 2592 × 1944 one (5 megapixels) in the same run. Each step's time is printed as median and worst; a step should feel instant, and the
// large picture should cost about what the small one does.
// The first reduced repaint after the picture changed, which makes its reduced copy, is
// timed apart, and so is the reduction itself against Qt's smooth scaling to the same size.
#include "BenchRatio.h"
#include "app/CommandIds.h"
#include "document/CDoc.h"
#include "pixels/PixelKernels.h"
#include "view/CChildViewImage.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr QSize kViewport(1920, 1080);

void FillPattern(uint8_t* bits, int64_t size)
{
    for (int64_t i = 0; i < size; ++i)
        bits[i] = uint8_t(i * 7 + (i >> 12));
}

// The view and its document are made once and never deleted, as the view must not outlive
// the application; each benchmark puts in the picture it needs, top-down at 32 bits as a
// file opens.
CChildViewImage& ViewWithPicture(int width)
{
    static CChildViewImage* view = [] {
        auto* made = new CChildViewImage(*new CDoc);
        made->resize(kViewport);
        made->show();
        return made;
    }();
    CDoc& doc = view->Document();
    const CMyImage* current = doc.CurrentImage();
    if (!current || current->Width() != width) {
        doc.Clear();
        auto image = std::make_unique<CMyImage>();
        image->Create(width, -(width * 3 / 4), 32);
        FillPattern(image->Bits(), image->RowBytes() * image->Height());
        doc.PushImage(std::move(image));
        doc.MarkLoaded(false);
    }
    view->SetZoomCommand(Cmd::kZoom100);
    QCoreApplication::processEvents();
    return *view;
}

// One step and its repaint; the layout the step queued (scroll bars coming or going) runs
// after, untimed.
double TimedStep(CChildViewImage& view, int steps)
{
    const auto start = std::chrono::steady_clock::now();
    view.ZoomBy(steps);
    view.viewport()->repaint();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    QCoreApplication::processEvents();
    return ms;
}

// From 100 % to 10 % and back: 18 steps per iteration, the reduced copies made before.
void BM_ZoomStep(benchmark::State& state)
{
    CChildViewImage& view = ViewWithPicture(int(state.range(0)));
    for (int i = 0; i < 18; ++i)
        TimedStep(view, i < 9 ? -1 : 1);
    std::vector<double> steps;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < 18; ++i) {
            steps.push_back(TimedStep(view, i < 9 ? -1 : 1));
            total += steps.back();
        }
        state.SetIterationTime(total / 1000 / 18);
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["worst_ms"] = steps.back();
}
BENCHMARK(BM_ZoomStep)->Arg(2592)->Arg(8000)->Arg(16320)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// The picture changed (a correction, an undo) while shown at 100 %, then one zoom step
// takes it to 20 %, the zoom a 48-megapixel picture fits a window at: the reduced copies are
// made in that repaint.
void BM_FirstReducedStep(benchmark::State& state)
{
    CChildViewImage& view = ViewWithPicture(int(state.range(0)));
    for (auto _ : state) {
        view.SetZoomCommand(Cmd::kZoom100);
        view.Document().Changed(DocChange::Image);
        QCoreApplication::processEvents();
        state.SetIterationTime(TimedStep(view, -8) / 1000);
    }
}
BENCHMARK(BM_FirstReducedStep)->Arg(2592)->Arg(8000)->Arg(16320)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// Reducing the 48-megapixel picture, read bottom-up, by two and by four each way, against
// Qt's smooth scaling of the same rows to the same size.
QImage LargeRows()
{
    QImage rows(8000, 6000, QImage::Format_RGB32);
    FillPattern(rows.bits(), rows.sizeInBytes());
    return rows;
}

void BM_ReducePixels(benchmark::State& state)
{
    const int shift = int(state.range(0));
    const QImage source = LargeRows();
    QImage target(8000 >> shift, 6000 >> shift, QImage::Format_RGB32);
    for (auto _ : state)
        ReducePixels({const_cast<uint8_t*>(source.constBits()), source.width(), source.height(), source.bytesPerLine(), 4},
                     {target.bits(), target.width(), target.height(), target.bytesPerLine(), 4}, shift, true);
}
BENCHMARK(BM_ReducePixels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QtSmoothReduce(benchmark::State& state)
{
    const int shift = int(state.range(0));
    const QImage source = LargeRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(source.scaled(8000 >> shift, 6000 >> shift, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_QtSmoothReduce)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_ZoomStep/8000/iterations:4/manual_time", "BM_ZoomStep/2592/iterations:4/manual_time", 1.5},
                                    {"BM_ZoomStep/16320/iterations:4/manual_time", "BM_ZoomStep/2592/iterations:4/manual_time", 1.5},
                                    {"BM_FirstReducedStep/8000/iterations:4/manual_time",
                                     "BM_FirstReducedStep/2592/iterations:4/manual_time", 10.0},
                                    {"BM_FirstReducedStep/16320/iterations:4/manual_time",
                                     "BM_FirstReducedStep/2592/iterations:4/manual_time", 0},
                                    {"BM_ReducePixels/1/real_time", "BM_QtSmoothReduce/1/real_time", 0.5},
                                    {"BM_ReducePixels/2/real_time", "BM_QtSmoothReduce/2/real_time", 1.0}});
}
