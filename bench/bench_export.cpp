// Exporting a page as the program does (ExportPage: the picture with its white margins),
// at 5 and 48 megapixels, against references that write the same bytes: for TIFF and BMP
// a plain write of the file's bytes, ready in memory; for PNG libpng alone at our settings,
// from the page's rows ready in memory. The page with shapes is drawn first; its reference
// is the same plain write. The same bytes written through a file that replaces the target
// only once complete, as the export writes, show what that safety costs.
//
// Then the encoders alone on the 5-megapixel picture (SaveDibAs) against cv::imwrite of the
// same pixels with its default settings (JPEG at our quality), TIFF uncompressed as ours is;
// OpenCV's default LZW-compressed TIFF, once the reference, is printed for comparison.
#include "BenchPicture.h"
#include "BenchPictureCv.h"
#include "BenchRatio.h"
#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "document/DocumentFiles.h"
#include "pixels/ChunkWriter.h"
#include "pixels/ImageEncoders.h"
#include "shapes/CComment.h"
#include "shapes/CEllipse.h"
#include "shapes/CRectangle.h"
#include "shapes/CScale.h"

#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Points at a local of main, so it is valid only while main runs.
QTemporaryDir* g_dir = nullptr;

// Passed to OpenCV alone. SaveDibAs receives no quality, so this has to be kept equal to the
// encoder's own value for the JPEG pair to be fair.
constexpr int kJpegQuality = 75; // what the export writes

struct PageSize {
    int width, height;
};
constexpr PageSize kSizes[] = {{kCameraWidth, kCameraHeight}, {8000, 6000}};

// A document of the picture at each size, without and with shapes, made on first use.
CDoc& Document(int size, bool shapes)
{
    static std::unique_ptr<CDoc> documents[2][2];
    std::unique_ptr<CDoc>& doc = documents[size][shapes];
    if (!doc) {
        doc = std::make_unique<CDoc>();
        auto picture = std::make_unique<CMyImage>();
        MakeCameraPicture(*picture, kSizes[size].width, kSizes[size].height);
        doc->PushImage(std::move(picture));
        if (shapes) {
            for (int i = 0; i < 20; ++i) {
                const int x = 150 + i * 120, y = 150 + (i % 5) * 300;
                auto rectangle = std::make_unique<CRectangle>();
                rectangle->SetPoints({x, y}, {x + 100, y + 80});
                rectangle->completed = 1;
                doc->AddShape(std::move(rectangle));
                auto ellipse = std::make_unique<CEllipse>();
                ellipse->SetPoints({x + 10, y + 90}, {x + 110, y + 200});
                ellipse->completed = 1;
                doc->AddShape(std::move(ellipse));
                auto comment = std::make_unique<CComment>();
                comment->SetPoints({x, y + 210}, {x + 110, y + 260});
                comment->text = QStringLiteral("Cellule %1").arg(i + 1);
                comment->completed = 1;
                doc->AddShape(std::move(comment));
            }
        }
    }
    return *doc;
}

// The picture with a scale alone: drawn whether or not it shows the scale bar.
CDoc& ScaledDocument(int size)
{
    static std::unique_ptr<CDoc> documents[2];
    std::unique_ptr<CDoc>& doc = documents[size];
    if (!doc) {
        doc = std::make_unique<CDoc>();
        auto picture = std::make_unique<CMyImage>();
        MakeCameraPicture(*picture, kSizes[size].width, kSizes[size].height);
        doc->PushImage(std::move(picture));
        auto scale = std::make_unique<CScale>();
        scale->SetPoints({200, 200}, {500, 200});
        scale->size = 1;
        scale->unit = QStringLiteral("mm");
        scale->completed = 1;
        doc->AddShape(std::move(scale));
        doc->RefreshMeasurements();
    }
    return *doc;
}

QString PathOf(const char* name)
{
    return g_dir->filePath(QString::fromLatin1(name));
}

// Shows the file size in millions of bytes beside the time, since an encoder can gain speed by
// compressing less. It is called after the loop, so the lookup is not timed.
void ReportSize(benchmark::State& state, const QString& path)
{
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_Export(benchmark::State& state, int size, bool shapes, const char* mimeType, const char* name)
{
    const CDoc& doc = Document(size, shapes);
    const QString path = PathOf(name);
    for (auto _ : state)
        if (!ExportPage(doc, path, QString::fromLatin1(mimeType))) {
            state.SkipWithError("the export failed");
            break;
        }
    ReportSize(state, path);
}

// The page with a scale, with the scale bar in a corner or without it.
void BM_ExportScaleBar(benchmark::State& state, int size, bool bar, const char* mimeType, const char* name)
{
    const CDoc& doc = ScaledDocument(size);
    PageOverlay overlay;
    if (bar)
        overlay.scaleBar = ScaleBarCorner::BottomRight;
    const QString path = PathOf(name);
    for (auto _ : state)
        if (!ExportPage(doc, path, QString::fromLatin1(mimeType), overlay)) {
            state.SkipWithError("the export failed");
            break;
        }
    ReportSize(state, path);
}

// The bytes the export writes, written as they are.
void BM_PlainWrite(benchmark::State& state, int size, bool shapes, const char* mimeType, const char* name)
{
    const QString path = PathOf(name);
    if (!ExportPage(Document(size, shapes), path, QString::fromLatin1(mimeType))) {
        state.SkipWithError("the export failed");
        return;
    }
    const QByteArray bytes = FileBytes(path);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    ReportSize(state, path);
}

// The same bytes written as the export writes a file: into a new file that replaces the
// target once complete and on disk, in 1 MB writes that the disk starts on as they come.
// What this adds to the plain write is the price of never leaving a half-written file in
// place of a good one.
void BM_SafeWrite(benchmark::State& state, int size, bool shapes, const char* mimeType, const char* name)
{
    const QString path = PathOf(name);
    if (!ExportPage(Document(size, shapes), path, QString::fromLatin1(mimeType))) {
        state.SkipWithError("the export failed");
        return;
    }
    const QByteArray bytes = FileBytes(path);
    constexpr qsizetype kWriteBytes = qsizetype(1) << 20;
    for (auto _ : state) {
        QSaveFile file(path);
        WriteBehind behind;
        bool written = file.open(QIODevice::WriteOnly);
        for (qsizetype at = 0; written && at < bytes.size(); at += kWriteBytes) {
            const qsizetype count = std::min(kWriteBytes, bytes.size() - at);
            written = file.write(bytes.constData() + at, count) == count;
            behind.Written(file, at + count);
        }
        if (!written || !file.commit()) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    ReportSize(state, path);
}

// libpng writing the page's rows with the export's settings; the file must be the export's.
bool WritePngFile(const CMyImage& page, const QString& path)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(size_t(page.Height()));
    for (int y = 0; y < page.Height(); ++y) // bottom-up rows: the top one last in memory
        rows[size_t(y)] = const_cast<png_bytep>(page.Bits() + int64_t(page.Height() - 1 - y) * page.RowBytes());
    bool written = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        png_set_compression_buffer_size(png, size_t(1) << 17);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, png_uint_32(page.Width()), png_uint_32(page.Height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        png_set_bgr(png);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

void BM_Libpng(benchmark::State& state, int size)
{
    const CDoc& doc = Document(size, false);
    CMyImage page;
    const QString ours = PathOf("libpng-ours.png"), path = PathOf("libpng.png");
    if (!doc.RenderToImage(page) || !ExportPage(doc, ours, QStringLiteral("image/png")) || !WritePngFile(page, path)
        || FileBytes(path) != FileBytes(ours)) {
        state.SkipWithError("libpng does not write the export's file");
        return;
    }
    for (auto _ : state)
        if (!WritePngFile(page, path)) {
            state.SkipWithError("libpng failed");
            break;
        }
    ReportSize(state, path);
}

// The encoders alone on the camera picture, against OpenCV.
CMyImage& Picture()
{
    static CMyImage picture;
    if (picture.IsEmpty())
        MakeCameraPicture(picture);
    return picture;
}

void RunOurs(benchmark::State& state, const char* mimeType, const char* name)
{
    const QString path = PathOf(name);
    const QString mime = QString::fromLatin1(mimeType);
    for (auto _ : state)
        if (!SaveDibAs(Picture().Header(), Picture().Bits(), path, mime)) {
            state.SkipWithError("the export failed");
            break;
        }
    ReportSize(state, path);
}

void RunOpenCv(benchmark::State& state, const char* name, const std::vector<int>& params = {})
{
    const cv::Mat mat = TopDownMat(Picture());
    const std::string file = PathOf(name).toStdString();
    for (auto _ : state)
        if (!cv::imwrite(file, mat, params)) {
            state.SkipWithError("imwrite failed");
            break;
        }
    ReportSize(state, QString::fromStdString(file));
}

void BM_OurPng(benchmark::State& state) { RunOurs(state, "image/png", "ours.png"); }
void BM_CvPng(benchmark::State& state) { RunOpenCv(state, "cv.png"); }
void BM_OurTiff(benchmark::State& state) { RunOurs(state, "image/tiff", "ours.tif"); }
void BM_CvTiff(benchmark::State& state) { RunOpenCv(state, "cv.tif", {cv::IMWRITE_TIFF_COMPRESSION, 1}); }
void BM_CvTiffLzw(benchmark::State& state) { RunOpenCv(state, "cv-lzw.tif"); }
void BM_OurJpeg(benchmark::State& state) { RunOurs(state, "image/jpeg", "ours.jpg"); }
void BM_CvJpeg(benchmark::State& state) { RunOpenCv(state, "cv.jpg", {cv::IMWRITE_JPEG_QUALITY, kJpegQuality}); }
void BM_OurBmp(benchmark::State& state) { RunOurs(state, "image/bmp", "ours.bmp"); }
void BM_CvBmp(benchmark::State& state) { RunOpenCv(state, "cv.bmp"); }

} // namespace

#define EXPORT_BENCHMARK(function, label, ...) \
    BENCHMARK_CAPTURE(function, label, __VA_ARGS__)->Unit(benchmark::kMillisecond)->UseRealTime()

EXPORT_BENCHMARK(BM_Export, tiff_5mpx, 0, false, "image/tiff", "page.tif");
EXPORT_BENCHMARK(BM_PlainWrite, tiff_5mpx, 0, false, "image/tiff", "plain.tif");
EXPORT_BENCHMARK(BM_SafeWrite, tiff_5mpx, 0, false, "image/tiff", "safe.tif");
EXPORT_BENCHMARK(BM_Export, bmp_5mpx, 0, false, "image/bmp", "page.bmp");
EXPORT_BENCHMARK(BM_PlainWrite, bmp_5mpx, 0, false, "image/bmp", "plain.bmp");
EXPORT_BENCHMARK(BM_Export, png_5mpx, 0, false, "image/png", "page.png");
EXPORT_BENCHMARK(BM_Libpng, png_5mpx, 0);
EXPORT_BENCHMARK(BM_Export, tiff_shapes_5mpx, 0, true, "image/tiff", "shapes.tif");
EXPORT_BENCHMARK(BM_PlainWrite, tiff_shapes_5mpx, 0, true, "image/tiff", "plain-shapes.tif");
EXPORT_BENCHMARK(BM_Export, tiff_48mpx, 1, false, "image/tiff", "page.tif");
EXPORT_BENCHMARK(BM_PlainWrite, tiff_48mpx, 1, false, "image/tiff", "plain.tif");
EXPORT_BENCHMARK(BM_SafeWrite, tiff_48mpx, 1, false, "image/tiff", "safe.tif");
EXPORT_BENCHMARK(BM_Export, bmp_48mpx, 1, false, "image/bmp", "page.bmp");
EXPORT_BENCHMARK(BM_PlainWrite, bmp_48mpx, 1, false, "image/bmp", "plain.bmp");
EXPORT_BENCHMARK(BM_Export, png_48mpx, 1, false, "image/png", "page.png");
EXPORT_BENCHMARK(BM_Libpng, png_48mpx, 1);
EXPORT_BENCHMARK(BM_Export, tiff_shapes_48mpx, 1, true, "image/tiff", "shapes.tif");
EXPORT_BENCHMARK(BM_PlainWrite, tiff_shapes_48mpx, 1, true, "image/tiff", "plain-shapes.tif");
EXPORT_BENCHMARK(BM_ExportScaleBar, tiff_bar_5mpx, 0, true, "image/tiff", "bar.tif");
EXPORT_BENCHMARK(BM_ExportScaleBar, tiff_nobar_5mpx, 0, false, "image/tiff", "nobar.tif");
EXPORT_BENCHMARK(BM_ExportScaleBar, png_bar_5mpx, 0, true, "image/png", "bar.png");
EXPORT_BENCHMARK(BM_ExportScaleBar, png_nobar_5mpx, 0, false, "image/png", "nobar.png");

BENCHMARK(BM_OurPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvTiffLzw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    std::vector<BenchPair> pairs;
    for (const char* size : {"5mpx", "48mpx"}) {
        const std::string s = size;
        pairs.push_back({"BM_Export/tiff_" + s + "/real_time", "BM_PlainWrite/tiff_" + s + "/real_time", 1.2});
        pairs.push_back({"BM_SafeWrite/tiff_" + s + "/real_time", "BM_PlainWrite/tiff_" + s + "/real_time", 0});
        pairs.push_back({"BM_Export/tiff_" + s + "/real_time", "BM_SafeWrite/tiff_" + s + "/real_time", 0});
        pairs.push_back({"BM_Export/bmp_" + s + "/real_time", "BM_PlainWrite/bmp_" + s + "/real_time", 1.2});
        pairs.push_back({"BM_Export/png_" + s + "/real_time", "BM_Libpng/png_" + s + "/real_time", 1.1});
        pairs.push_back(
            {"BM_Export/tiff_shapes_" + s + "/real_time", "BM_PlainWrite/tiff_shapes_" + s + "/real_time", 0});
    }
    for (const char* kind : {"tiff", "png"}) {
        const std::string k = kind;
        pairs.push_back({"BM_ExportScaleBar/" + k + "_bar_5mpx/real_time",
                         "BM_ExportScaleBar/" + k + "_nobar_5mpx/real_time", 1.05});
    }
    pairs.push_back({"BM_OurPng/real_time", "BM_CvPng/real_time", 1.5});
    pairs.push_back({"BM_OurTiff/real_time", "BM_CvTiff/real_time", 1.5});
    pairs.push_back({"BM_OurTiff/real_time", "BM_CvTiffLzw/real_time", 0});
    pairs.push_back({"BM_OurJpeg/real_time", "BM_CvJpeg/real_time", 1.5});
    pairs.push_back({"BM_OurBmp/real_time", "BM_CvBmp/real_time", 1.5});
    return RunBenchmarksWithRatios(argc, argv, pairs);
}
