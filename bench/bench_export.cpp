// Exporting a 5-megapixel 24-bit camera page as PNG, TIFF, JPEG and BMP through SaveDibAs
// (the page export's last step), each against cv::imwrite of the same pixels with its
// default settings (JPEG at our quality), both writing a file in the same folder.
#include "BenchPicture.h"
#include "BenchPictureCv.h"
#include "BenchRatio.h"
#include "document/CMyImage.h"
#include "platform/ImageEncoders.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace {

CMyImage g_picture;
// A separate top-down copy, since imwrite takes the first row as the top one.
cv::Mat g_mat;
// Points at a local of main, so it is valid only while main runs.
QTemporaryDir* g_dir = nullptr;

// Passed to OpenCV alone. SaveDibAs receives no quality, so this has to be kept equal to the
// encoder's own value for the JPEG pair to be fair.
constexpr int kJpegQuality = 75; // what the export writes

// Shows the file size in millions of bytes beside the time, since an encoder can gain speed by
// compressing less. It is called after the loop, so the lookup is not timed.
void ReportSize(benchmark::State& state, const QString& path)
{
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// The format comes from the MIME type here, while imwrite picks it from the file name's extension.
// Each pass writes over the same file.
void RunOurs(benchmark::State& state, const char* mimeType, const char* name)
{
    const QString path = g_dir->filePath(QString::fromLatin1(name));
    const QString mime = QString::fromLatin1(mimeType);
    for (auto _ : state)
        if (!SaveDibAs(g_picture.Header(), g_picture.Bits(), path, mime)) {
            state.SkipWithError("the export failed");
            break;
        }
    ReportSize(state, path);
}

// Empty params leave imwrite at its defaults; only the JPEG benchmark passes any.
void RunOpenCv(benchmark::State& state, const char* name, const std::vector<int>& params = {})
{
    const QString path = g_dir->filePath(QString::fromLatin1(name));
    const std::string file = path.toStdString();
    for (auto _ : state)
        if (!cv::imwrite(file, g_mat, params)) {
            state.SkipWithError("imwrite failed");
            break;
        }
    ReportSize(state, path);
}

void BM_OurPng(benchmark::State& state) { RunOurs(state, "image/png", "ours.png"); }
void BM_CvPng(benchmark::State& state) { RunOpenCv(state, "cv.png"); }
void BM_OurTiff(benchmark::State& state) { RunOurs(state, "image/tiff", "ours.tif"); }
void BM_CvTiff(benchmark::State& state) { RunOpenCv(state, "cv.tif"); }
void BM_OurJpeg(benchmark::State& state) { RunOurs(state, "image/jpeg", "ours.jpg"); }
void BM_CvJpeg(benchmark::State& state) { RunOpenCv(state, "cv.jpg", {cv::IMWRITE_JPEG_QUALITY, kJpegQuality}); }
void BM_OurBmp(benchmark::State& state) { RunOurs(state, "image/bmp", "ours.bmp"); }
void BM_CvBmp(benchmark::State& state) { RunOpenCv(state, "cv.bmp"); }

} // namespace

// UseRealTime adds "/real_time" to the reported name, so the pairs in main must carry that ending
// or they print as not measured.
BENCHMARK(BM_OurPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Lives until main returns, after the last benchmark, and then deletes the exported files.
    QTemporaryDir dir;
    g_dir = &dir;
    // The picture must be filled first, because the matrix copies its pixels.
    MakeCameraPicture(g_picture);
    g_mat = TopDownMat(g_picture);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_OurPng/real_time", "BM_CvPng/real_time", 1.5},
                                    {"BM_OurTiff/real_time", "BM_CvTiff/real_time", 1.5},
                                    {"BM_OurJpeg/real_time", "BM_CvJpeg/real_time", 1.5},
                                    {"BM_OurBmp/real_time", "BM_CvBmp/real_time", 1.5}});
}
