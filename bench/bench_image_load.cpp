// Opening a camera picture: CMyImage::LoadFile on a 5-megapixel JPEG (decode, then the
// bottom-up 32-bit packed bitmap) against a bare QImageReader decode of the same file; and
// the same for a PNG of that size with transparency, which the loader flattens onto white.
#include "BenchRatio.h"
#include "document/CMyImage.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

QString g_path;
QString g_transparentPath;

// A synthetic picture with the detail of a microscope field: smooth shading, cells with
// soft edges, fine lines and sensor noise, so the decoder has real work in every block.
bool WriteCameraPicture(const QString& path)
{
    constexpr int width = 2592, height = 1944;
    QImage picture(width, height, QImage::Format_RGB32);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            const int shade = int(120 + 60 * std::sin(x * 0.004) * std::cos(y * 0.005));
            line[x] = qRgb(qBound(0, shade + grain + 40, 255), qBound(0, shade + grain, 255),
                           qBound(0, 255 - shade + grain, 255));
        }
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const int x = int(noise % width), y = int((noise >> 12) % height), r = 10 + int((noise >> 5) % 60);
        painter.setPen(QPen(QColor(30, 20 + i % 200, 90), 2));
        painter.setBrush(QColor(200, 120 + i % 100, 160, 140));
        painter.drawEllipse(QPoint(x, y), r, r * 3 / 4);
        painter.drawLine(x, y, x + r * 4, y - r);
    }
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(picture);
}

// The camera picture with an alpha channel that varies across it, saved as a PNG.
bool WriteTransparentPicture(const QString& jpeg, const QString& path)
{
    QImage picture = QImage(jpeg).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | uint32_t((x + y) & 0xFF) << 24;
    }
    return QImageWriter(path, "png").write(picture);
}

void LoadWithCMyImage(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        CMyImage image;
        if (!image.LoadFile(path)) {
            state.SkipWithError("the picture did not load");
            break;
        }
        benchmark::DoNotOptimize(image.Bits());
    }
}

void DecodeWithQImageReader(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_CMyImageLoadFile(benchmark::State& state)
{
    LoadWithCMyImage(state, g_path);
}

void BM_QImageReaderDecode(benchmark::State& state)
{
    DecodeWithQImageReader(state, g_path);
}

void BM_CMyImageLoadTransparentPng(benchmark::State& state)
{
    LoadWithCMyImage(state, g_transparentPath);
}

void BM_QImageReaderDecodeTransparentPng(benchmark::State& state)
{
    DecodeWithQImageReader(state, g_transparentPath);
}

} // namespace

BENCHMARK(BM_CMyImageLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageReaderDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMyImageLoadTransparentPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageReaderDecodeTransparentPng)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("camera.jpg"));
    g_transparentPath = dir.filePath(QStringLiteral("transparent.png"));
    if (!WriteCameraPicture(g_path) || !WriteTransparentPicture(g_path, g_transparentPath))
        return 1;
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_CMyImageLoadFile", "BM_QImageReaderDecode", 1.3},
                                    {"BM_CMyImageLoadTransparentPng", "BM_QImageReaderDecodeTransparentPng", 0}});
}
