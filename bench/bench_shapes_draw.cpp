// One frame of an annotated page: 500 shapes of mixed kinds drawn into a 1920 × 1080
// image, against the same number of plain anti-aliased QPainter lines into the same image.
// The screen keeps the shapes' outlines and fills from one paint to the next (RasterCache),
// so the frame is drawn as the view draws it; the same frame drawn with nothing kept, as
// an export draws it, is printed beside it.
#include "BenchRatio.h"
#include "BenchShapes.h"
#include "platform/Graphics.h"
#include "platform/RasterCache.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 500;
constexpr int kWidth = 1920, kHeight = 1080;

// Draws every step-th shape from first, as the view does when cache is given.
void DrawShapes(benchmark::State& state, size_t first, size_t step, RasterCache* cache)
{
    const auto shapes = MakeShapeMix(kShapes, QRect(0, 0, kWidth, kHeight));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        Graphics graphics(painter);
        graphics.SetAntiAlias(true);
        graphics.SetRasterCache(cache);
        for (size_t i = first; i < shapes.size(); i += step)
            shapes[i]->Draw(graphics);
        if (cache)
            cache->EndPaint();
    }
}

void BM_ShapesDraw(benchmark::State& state)
{
    RasterCache cache;
    DrawShapes(state, 0, 1, &cache);
}
BENCHMARK(BM_ShapesDraw)->Unit(benchmark::kMillisecond);

void BM_ShapesDrawUncached(benchmark::State& state)
{
    DrawShapes(state, 0, 1, nullptr);
}
BENCHMARK(BM_ShapesDrawUncached)->Unit(benchmark::kMillisecond);

// One kind of the mix at a time, by its index modulo 10 (7 to 9 are all counters): where the
// time goes.
void BM_ShapesDrawKind(benchmark::State& state)
{
    RasterCache cache;
    DrawShapes(state, size_t(state.range(0)), 10, &cache);
}
BENCHMARK(BM_ShapesDrawKind)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_PlainLines(benchmark::State& state)
{
    Sequence random;
    std::vector<QLineF> lines;
    for (int i = 0; i < kShapes; ++i) {
        const QPointF at(random.Next(kWidth - 200) + 50, random.Next(kHeight - 200) + 50);
        lines.emplace_back(at, at + QPointF(random.Next(150) - 40, random.Next(150) - 40));
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xE0, 0x40, 0x20), 1.0));
        for (const QLineF& line : lines)
            painter.drawLine(line);
    }
}
BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // fonts need it
    return RunBenchmarksWithRatios(argc, argv, {{"BM_ShapesDraw", "BM_PlainLines", 10.0}, {"BM_ShapesDrawUncached", "BM_PlainLines", 10.0}});
}
