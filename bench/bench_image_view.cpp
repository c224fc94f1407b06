// One repaint of the document view in a 1920 × 1080 viewport: a 2592 × 1944 camera image
// at 32 bits under 500 mixed shapes, at 25 %, 100 % and 400 %, against the same part of the
// page with the same shapes drawn plainly (QPainter straight into an image) in the same run,
// so that the ratio shows what the view itself adds. The view should repaint within 16 ms at
// every zoom; the "ms" counter is the figure to check. The former reference, a bare
// QPainter::drawImage of the same region of a plain image without any shape, is printed
// beside it for comparison.
// Scrolling step by step at 100 %, each step's repaint timed.
// Dragging one shape among them at 100 %: 200 recorded mouse moves, each with the repaint it
// asks for, median and worst per move (aim: 8 ms), beside the same moves each followed by a
// full repaint.
#include "BenchRatio.h"
#include "BenchShapes.h"
#include "BenchViewport.h"
#include "app/CommandIds.h"
#include "app/SharedResources.h"
#include "document/CDoc.h"
#include "pixels/DibImage.h"
#include "platform/Graphics.h"
#include "shapes/CRectangle.h"
#include "view/CChildViewImage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 2592, kHeight = 1944, kShapes = 500;
constexpr QSize kViewport(1920, 1080);

// Not blank, so no blit can take a shortcut.
void FillPattern(uint8_t* bits, int64_t size)
{
    for (int64_t i = 0; i < size; ++i)
        bits[i] = uint8_t(i * 7 + (i >> 12));
}

// The view and its document are made once and never deleted, as the view must not
// outlive the application. Its constructor clears the document, so the page is filled after it.
CChildViewImage& SharedView()
{
    static CChildViewImage* view = [] {
        auto* made = new CChildViewImage(*new CDoc);
        CDoc& doc = made->Document();
        auto image = std::make_unique<CMyImage>();
        image->Create(kWidth, kHeight, 32);
        FillPattern(image->Bits(), int64_t(image->RowBytes()) * kHeight);
        doc.PushImage(std::move(image));
        for (auto& shape : MakeShapeMix(kShapes, QRect(CDoc::kMargin, CDoc::kMargin, kWidth, kHeight)))
            doc.AddShape(std::move(shape));
        doc.MarkLoaded(false);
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
    const bool fitted = FitViewport(view, kViewport);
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

// Scrolling at 100 % by steps of 8 pixels, each followed by its repaint: the shapes that
// stay in the window are drawn from what the previous repaint kept.
void BM_ViewScrollRepaint(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    if (!SetZoom(view, 100))
        return state.SkipWithError("viewport is not 1920 x 1080");
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    QScrollBar* bar = view.verticalScrollBar();
    int step = 8;
    auto elapsed = std::chrono::steady_clock::duration::zero();
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < bar->minimum())
            step = -step;
        bar->setValue(bar->value() + step);
        const auto start = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        elapsed += std::chrono::steady_clock::now() - start;
    }
    Report(state, elapsed);
}
BENCHMARK(BM_ViewScrollRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The former reference: the visible region of a plain image drawn into a viewport-sized
// image, without the shapes the view must draw. At 25 % the whole image goes into its 648 × 486 rectangle.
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

// The reference: the same visible part with the same shapes drawn straight onto a
// viewport-sized image: what the page costs to draw at all, so its ratio is what the view
// adds to it.
void BM_BareDrawPage(benchmark::State& state)
{
    CChildViewImage& view = SharedView();
    CDoc& doc = view.Document();
    if (!SetZoom(view, int(state.range(0))))
        return state.SkipWithError("viewport is not 1920 x 1080");
    const QImage source = DibToImage(doc.CurrentImage()->Header(), doc.CurrentImage()->Bits());
    QImage target(kViewport, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::darkGray);
        painter.translate(view.Mapping().pageLeft, view.Mapping().pageTop);
        painter.scale(view.Mapping().zoom, view.Mapping().zoom);
        painter.fillRect(QRect(0, 0, doc.m_width, doc.m_height), Qt::white);
        painter.drawImage(QPoint(CDoc::kMargin, CDoc::kMargin), source);
        Graphics graphics(painter);
        graphics.SetAntiAlias(true);
        for (const auto& shape : doc.m_shapes)
            shape->Draw(graphics);
    }
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_BareDrawPage)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// Holds back the viewport's deferred repaints and keeps the region they asked for, so each
// is made at once, timed, and nothing else paints between two moves.
class RepaintCatcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || passing)
            return false;
        pending += static_cast<QPaintEvent*>(event)->region();
        return true;
    }
    // Runs the queued events until a repaint was asked for (or nothing more comes).
    QRegion Take()
    {
        for (int round = 0; round < 50 && pending.isEmpty(); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return std::exchange(pending, QRegion());
    }

    QRegion pending;
    bool passing = false;
};

void SendMouse(QWidget* port, QEvent::Type type, QPoint client, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(client), QPointF(port->mapToGlobal(client)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &event);
}

// One drag of a rectangle in the middle of the window along 200 recorded moves; each move's
// handling and repaint timed, the repaint of what it changed or of the whole window.
void DragOneShape(benchmark::State& state, bool fullRepaint)
{
    CChildViewImage& view = SharedView();
    CDoc& doc = view.Document();
    if (!SetZoom(view, 100))
        return state.SkipWithError("viewport is not 1920 x 1080");
    QWidget* port = view.viewport();
    const QPoint grab(kViewport.width() / 2, kViewport.height() / 2);
    const QPoint corner = view.ClientToPage(grab);
    auto rectangle = std::make_unique<CRectangle>();
    rectangle->lineWidth = 2;
    // Grabbed on its top edge, away from the handles there.
    rectangle->SetPoints(corner - QPoint(30, 0), corner + QPoint(90, 80));
    rectangle->completed = 1;
    CShape* dragged = doc.AdoptShape(std::move(rectangle));
    doc.AddShape(dragged);
    std::vector<QPoint> moves;
    for (int i = 1; i <= 200; ++i)
        moves.push_back(grab + QPoint(int(150 * std::sin(i * 0.05)) + i, int(90 * std::sin(i * 0.08))));

    RepaintCatcher catcher;
    port->installEventFilter(&catcher);
    std::vector<double> perMove;
    for (auto _ : state) {
        SendMouse(port, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        catcher.Take();
        auto elapsed = std::chrono::steady_clock::duration::zero();
        for (const QPoint& client : moves) {
            const auto start = std::chrono::steady_clock::now();
            SendMouse(port, QEvent::MouseMove, client, Qt::LeftButton);
            const auto moved = std::chrono::steady_clock::now();
            const QRegion region = catcher.Take();
            const auto paintStart = std::chrono::steady_clock::now();
            catcher.passing = true;
            if (fullRepaint)
                port->repaint();
            else
                port->repaint(region);
            catcher.passing = false;
            const auto step = (moved - start) + (std::chrono::steady_clock::now() - paintStart);
            perMove.push_back(std::chrono::duration<double, std::milli>(step).count());
            elapsed += step;
        }
        SendMouse(port, QEvent::MouseButtonRelease, moves.back(), Qt::NoButton);
        view.Undo(); // the move, so every drag starts from the same place
        catcher.Take();
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    port->removeEventFilter(&catcher);
    doc.RemoveShape(dragged);
    std::sort(perMove.begin(), perMove.end());
    if (perMove.empty())
        return;
    state.counters["median_ms"] = perMove[perMove.size() / 2];
    state.counters["worst_ms"] = perMove.back();
    state.SetLabel(perMove.back() <= 8.0 ? "every move within 8 ms" : "a move OVER 8 ms");
}

void BM_ViewDrag(benchmark::State& state)
{
    DragOneShape(state, false);
}
BENCHMARK(BM_ViewDrag)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ViewDragFullRepaint(benchmark::State& state)
{
    DragOneShape(state, true);
}
BENCHMARK(BM_ViewDragFullRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace


int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    g_cursors.fill(QCursor(Qt::ArrowCursor)); // as the program sets them up, the drag shows them
    const int result = RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_ViewRepaint/25/real_time", "BM_BareDrawPage/25/real_time", 1.2},
                                    {"BM_ViewRepaint/100/real_time", "BM_BareDrawPage/100/real_time", 1.2},
                                    {"BM_ViewRepaint/400/real_time", "BM_BareDrawPage/400/real_time", 1.2},
                                    {"BM_ViewRepaintAfterZoom/real_time", "BM_BareDrawPage/25/real_time", 1.2},
                                    {"BM_ViewRepaint/25/real_time", "BM_BareDrawImage/25/real_time", 0},
                                    {"BM_ViewRepaint/100/real_time", "BM_BareDrawImage/100/real_time", 0},
                                    {"BM_ViewRepaint/400/real_time", "BM_BareDrawImage/400/real_time", 0},
                                    {"BM_ViewRepaintAfterZoom/real_time", "BM_BareDrawImage/25/real_time", 0},
                                    {"BM_ViewDrag/iterations:5/manual_time", "BM_ViewDragFullRepaint/iterations:5/manual_time", 0.5}});
    g_cursors.fill(QCursor());
    return result;
}
