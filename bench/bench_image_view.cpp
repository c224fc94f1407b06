// One repaint of the document view in a 1920 × 1080 viewport: a 2592 × 1944 camera image
// at 32 bits under 500 mixed shapes, at 25 %, 100 % and 400 %, against a bare
// QPainter::drawImage of the same visible region of a plain image in the same run.
// The view should repaint within 16 ms at every zoom; the "ms" counter is the figure to check.
// A second reference draws the same part of the page with the same shapes straight into an
// image, so that ratio shows what the view itself adds.
#include "BenchRatio.h"
#include "BenchShapes.h"
#include "app/CommandIds.h"
#include "document/CDoc.h"
#include "platform/DibImage.h"
#include "platform/Graphics.h"
#include "view/CChildViewImage.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int kWidth = 2592, kHeight = 1944, kShapes = 500;
constexpr QSize kViewport(1920, 1080);

// Not blank, so no blit can take a shortcut.
void FillPattern(uint8_t* bits, int64_t size)
{
    for (int64_t i = 0; i < size; ++i)
        bits[i] = uint8_t(i * 7 + (i >> 12));
}

// Sizes the window so that the viewport, whatever scroll bars the zoom brings, is 1920 × 1080.
// The bars come and go through queued layouts, so those run before each look.
bool FitViewport(CChildViewImage& view)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        QCoreApplication::processEvents();
        if (view.viewport()->size() == kViewport)
            return true;
        view.resize(view.size() + kViewport - view.viewport()->size());
    }
    return false;
}

// The view is made once and never deleted, as it must not outlive the application.
// Its constructor clears g_doc, so the page is filled after it.
CChildViewImage& SharedView()
{
    static CChildViewImage* view = [] {
        auto* made = new CChildViewImage;
        auto image = std::make_unique<CMyImage>();
        image->Create(kWidth, kHeight, 32);
        FillPattern(image->Bits(), int64_t(image->RowBytes()) * kHeight);
        g_doc.PushImage(std::move(image));
        for (auto& shape : MakeShapeMix(kShapes, QRect(CDoc::kMargin, CDoc::kMargin, kWidth, kHeight)))
            g_doc.AddShape(std::move(shape));
        g_doc.MarkLoaded(false);
        made->resize(kViewport);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *view;
}

// Zoom by its preset percentage, the view centred on the page's middle.
bool SetZoom(CChildViewImage& view, int percent)
{
    const auto& presets = CChildViewImage::kZoomPresets;
    view.OnCommand(Cmd::kZoom25 + int(std::find(presets.begin(), presets.end(), percent) - presets.begin()));
    const bool fitted = FitViewport(view);
    for (QScrollBar* bar : {view.horizontalScrollBar(), view.verticalScrollBar()})
        bar->setValue(bar->maximum() / 2);
    return fitted;
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
    state.counters["ms"] = ms;
    state.SetLabel(ms <= 16.0 ? "within 16 ms" : "OVER 16 ms");
}

void BM_ViewRepaint(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, int(state.range(0))))
        return state.SkipWithError("viewport is not 1920 x 1080");
    QCoreApplication::processEvents();
    view.viewport()->repaint(); // below 100 % the reduced copy is made here, untimed
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        view.viewport()->repaint();
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_ViewRepaint)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first repaint at 25 % after 15 %, which remakes the reduced copy. Neither zoom needs
// scroll bars, so the window keeps its size and no event loop paints behind our back.
void BM_ViewRepaintAfterZoom(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, 25))
        return state.SkipWithError("viewport is not 1920 x 1080");
    QCoreApplication::processEvents();
    auto elapsed = std::chrono::steady_clock::duration::zero();
    for (auto _ : state) {
        state.PauseTiming();
        view.ZoomBy(-1);
        view.viewport()->repaint();
        view.OnCommand(Cmd::kZoom25);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        elapsed += std::chrono::steady_clock::now() - start;
    }
    if (view.viewport()->size() != kViewport)
        state.SkipWithError("viewport is not 1920 x 1080");
    Report(state, elapsed);
}
BENCHMARK(BM_ViewRepaintAfterZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the visible region of a plain image drawn into a viewport-sized image, as the
// view would need at the least. At 25 % the whole image goes into its 648 × 486 rectangle.
void BM_BareDrawImage(benchmark::State& state)
{
    const int percent = int(state.range(0));
    QImage source(kWidth, kHeight, QImage::Format_RGB32);
    FillPattern(source.bits(), source.sizeInBytes());
    QImage target(kViewport, QImage::Format_RGB32);
    target.fill(Qt::darkGray);
    const QSize shown = percent >= 100 ? kViewport * 100 / percent : source.size();
    const QRect region(QPoint((kWidth - shown.width()) / 2, (kHeight - shown.height()) / 2), shown);
    const QRect to = percent >= 100 ? QRect(QPoint(), kViewport) : QRect(QPoint(), source.size() * percent / 100);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(to, source, region);
    }
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_BareDrawImage)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same visible part with the same shapes drawn straight onto a viewport-sized image:
// what the page costs to draw at all, so its ratio is what the view adds to it.
void BM_BareDrawPage(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, int(state.range(0))))
        return state.SkipWithError("viewport is not 1920 x 1080");
    const QImage source = DibToImage(g_doc.CurrentImage()->Header(), g_doc.CurrentImage()->Bits());
    QImage target(kViewport, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::darkGray);
        painter.translate(view.Mapping().pageLeft, view.Mapping().pageTop);
        painter.scale(view.Mapping().zoom, view.Mapping().zoom);
        painter.fillRect(QRect(0, 0, g_doc.m_width, g_doc.m_height), Qt::white);
        painter.drawImage(QPoint(CDoc::kMargin, CDoc::kMargin), source);
        Graphics graphics(painter);
        graphics.SetAntiAlias(true);
        for (const auto& shape : g_doc.m_shapes)
            shape->Draw(graphics);
    }
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_BareDrawPage)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_ViewRepaint/25/real_time", "BM_BareDrawImage/25/real_time", 3.0},
                                    {"BM_ViewRepaint/100/real_time", "BM_BareDrawImage/100/real_time", 3.0},
                                    {"BM_ViewRepaint/400/real_time", "BM_BareDrawImage/400/real_time", 3.0},
                                    {"BM_ViewRepaintAfterZoom/real_time", "BM_BareDrawImage/25/real_time", 3.0},
                                    {"BM_ViewRepaint/25/real_time", "BM_BareDrawPage/25/real_time", 1.2},
                                    {"BM_ViewRepaint/100/real_time", "BM_BareDrawPage/100/real_time", 1.2},
                                    {"BM_ViewRepaint/400/real_time", "BM_BareDrawPage/400/real_time", 1.2}});
}
