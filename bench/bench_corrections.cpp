// The image corrections on a 5-megapixel 24-bit camera picture, each against the OpenCV
// operation that does the same work, with the same number of threads: brightness-contrast
// against convertTo, blur radius 3.3 against GaussianBlur, sharpen 100 against an unsharp
// mask of GaussianBlur and addWeighted, grey against cvtColor, the edge magnitude against
// OpenCV's 8-bit Sobel (16-bit gradients, their absolute values added), and the whole pane
// at its heaviest against all of those in a row. The edge reference does less than ours,
// which takes the exact √(gx² + gy²) where it adds |gx| and |gy|; both read the same 24-bit
// picture and write 24-bit magnitudes into a block kept from one run to the next. What
// OpenCV runs on one thread (Sobel, addWeighted) runs here in bands on its threads. The
// references once were two float Sobels and their magnitude, and addWeighted on one thread,
// slower than OpenCV's best; those ratios are printed beside the new ones for comparison.
#include "BenchPicture.h"
#include "BenchPictureCv.h"
#include "BenchRatio.h"
#include "document/CMyImage.h"
#include "document/ImageCorrections.h"

#include <QGuiApplication>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>


namespace {

CMyImage g_picture;
cv::Mat g_mat;

void MakePicture()
{
    MakeCameraPicture(g_picture);
    g_mat = TopDownMat(g_picture);
}

// Like for like: each side reads the picture and writes the corrected one into a block made
// before the timing, as a version is made from the base image (ours: ApplyCorrectionSteps
// from the picture into an image whose block is reused; OpenCV: from the matrix into an
// output matrix that keeps its size). Fresh 15 MB blocks would measure this machine's page
// faults more than the filters.
void RunOurs(benchmark::State& state, const EffectParams& params)
{
    CMyImage version;
    ApplyCorrectionSteps(version, g_picture, params);
    for (auto _ : state) {
        ApplyCorrectionSteps(version, g_picture, params);
        benchmark::DoNotOptimize(version.Bits());
    }
}

void BM_OurBrightnessContrast(benchmark::State& state)
{
    EffectParams params;
    params.brightness = 40;
    params.contrast = 20;
    RunOurs(state, params);
}

void BM_CvConvertTo(benchmark::State& state)
{
    cv::Mat out;
    for (auto _ : state) {
        g_mat.convertTo(out, -1, 100.0 / 82.0, (40 - 128) * 100.0 / 82.0 + 128);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OurBlur(benchmark::State& state)
{
    EffectParams params;
    params.blurRadius = 3.3f;
    RunOurs(state, params);
}

void BM_CvGaussianBlur(benchmark::State& state)
{
    cv::Mat out;
    for (auto _ : state) {
        cv::GaussianBlur(g_mat, out, cv::Size(), 3.3 / 2);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OurSharpen(benchmark::State& state)
{
    EffectParams params;
    params.sharpenAmount = 100;
    RunOurs(state, params);
}

// OpenCV's operations that run on one thread run here in bands of rows on the threads
// OpenCV is given, as ours run: a band's filter reads the rows beyond it as the whole
// picture's would, so the result is the same.
template <typename Operation>
void InBands(const cv::Mat& in, cv::Mat& out, int type, Operation operation)
{
    out.create(in.size(), type);
    const int bands = 4 * cv::getNumThreads();
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band) {
            const int top = in.rows * band / bands, bottom = in.rows * (band + 1) / bands;
            cv::Mat target = out.rowRange(top, bottom);
            operation(in.rowRange(top, bottom), target);
        }
    });
}

void CvUnsharpMask(const cv::Mat& in, cv::Mat& blurred, cv::Mat& out)
{
    cv::GaussianBlur(in, blurred, cv::Size(), 2.0); // OpenCV threads it itself
    out.create(in.size(), in.type());
    const int bands = 4 * cv::getNumThreads();
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band) {
            const cv::Range rows(in.rows * band / bands, in.rows * (band + 1) / bands);
            cv::Mat target = out.rowRange(rows);
            cv::addWeighted(in.rowRange(rows), 2.0, blurred.rowRange(rows), -1.0, 0, target);
        }
    });
}

void BM_CvUnsharpMask(benchmark::State& state)
{
    cv::Mat blurred, out;
    for (auto _ : state) {
        CvUnsharpMask(g_mat, blurred, out);
        benchmark::DoNotOptimize(out.data);
    }
}

// The reference as it was: addWeighted on one thread.
void BM_CvUnsharpMaskOneThread(benchmark::State& state)
{
    cv::Mat blurred, out;
    for (auto _ : state) {
        cv::GaussianBlur(g_mat, blurred, cv::Size(), 2.0);
        cv::addWeighted(g_mat, 2.0, blurred, -1.0, 0, out);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OurGrey(benchmark::State& state)
{
    EffectParams params;
    params.grayscale = 1;
    RunOurs(state, params);
}

void BM_CvCvtColor(benchmark::State& state)
{
    cv::Mat out;
    for (auto _ : state) {
        cv::cvtColor(g_mat, out, cv::COLOR_BGR2GRAY);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OurEdgeMagnitude(benchmark::State& state)
{
    CMyImage edges;
    for (auto _ : state) {
        EdgeMagnitudeImage(edges, g_picture);
        benchmark::DoNotOptimize(edges.Bits());
    }
}

void CvEdgeMagnitude(const cv::Mat& in, cv::Mat& gx, cv::Mat& gy, cv::Mat& magnitude, cv::Mat& out)
{
    cv::Sobel(in, gx, CV_32F, 1, 0, 3, 0.25, 0, cv::BORDER_REPLICATE);
    cv::Sobel(in, gy, CV_32F, 0, 1, 3, 0.25, 0, cv::BORDER_REPLICATE);
    cv::magnitude(gx.reshape(1), gy.reshape(1), magnitude);
    magnitude.convertTo(out, CV_8U);
}

// |gx| / 4 + |gy| / 4 of each channel, saturated, in bands.
void CvEdgeAbsolute(const cv::Mat& in, cv::Mat& out)
{
    InBands(in, out, in.type(), [](const cv::Mat& band, cv::Mat& target) {
        cv::Mat gx, gy, absX, absY;
        cv::Sobel(band, gx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::Sobel(band, gy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::convertScaleAbs(gx, absX, 0.25);
        cv::convertScaleAbs(gy, absY, 0.25);
        cv::add(absX, absY, target);
    });
}

void BM_CvSobelAbsolute(benchmark::State& state)
{
    cv::Mat out;
    for (auto _ : state) {
        CvEdgeAbsolute(g_mat, out);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_CvSobelMagnitude(benchmark::State& state)
{
    cv::Mat gx, gy, magnitude, out;
    for (auto _ : state) {
        CvEdgeMagnitude(g_mat, gx, gy, magnitude, out);
        benchmark::DoNotOptimize(out.data);
    }
}

// Brightness, contrast, blur 10, grey and sketch at once, as a version is made.
void BM_OurWholePane(benchmark::State& state)
{
    EffectParams params;
    params.brightness = 102;
    params.contrast = 20;
    params.blurRadius = 10;
    params.grayscale = 1;
    params.sketch = 1;
    // A version is a new image, and the sketch makes it 8-bit: a fresh one each time, as
    // CDoc::ApplyCorrections makes it.
    for (auto _ : state) {
        CMyImage version;
        ApplyCorrectionSteps(version, g_picture, params);
        benchmark::DoNotOptimize(version.Bits());
    }
}

template <typename Edges>
void RunCvWholePane(benchmark::State& state, Edges edgesOf)
{
    cv::Mat adjusted, blurred, grey, grey3, edges, inverted, out;
    for (auto _ : state) {
        g_mat.convertTo(adjusted, -1, 100.0 / 82.0, (102 - 128) * 100.0 / 82.0 + 128);
        cv::GaussianBlur(adjusted, blurred, cv::Size(), 5.0);
        cv::cvtColor(blurred, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(grey, grey3, cv::COLOR_GRAY2BGR);
        edgesOf(grey3, edges);
        cv::bitwise_not(edges, inverted);
        cv::cvtColor(inverted.reshape(3), out, cv::COLOR_BGR2GRAY);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_CvWholePane(benchmark::State& state)
{
    RunCvWholePane(state, CvEdgeAbsolute);
}

void BM_CvWholePaneMagnitude(benchmark::State& state)
{
    cv::Mat gx, gy, magnitude;
    RunCvWholePane(state, [&](const cv::Mat& in, cv::Mat& out) { CvEdgeMagnitude(in, gx, gy, magnitude, out); });
}

} // namespace

BENCHMARK(BM_OurBrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvConvertTo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvGaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurSharpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvUnsharpMask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvUnsharpMaskOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurGrey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvCvtColor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurEdgeMagnitude)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvSobelAbsolute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvSobelMagnitude)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurWholePane)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWholePane)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWholePaneMagnitude)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cv::setNumThreads(QThreadPool::globalInstance()->maxThreadCount());
    MakePicture();
    {
        // Bands must give what one call over the whole picture gives.
        cv::Mat banded, gx, gy, absX, absY, whole;
        CvEdgeAbsolute(g_mat, banded);
        cv::Sobel(g_mat, gx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::Sobel(g_mat, gy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::convertScaleAbs(gx, absX, 0.25);
        cv::convertScaleAbs(gy, absY, 0.25);
        cv::add(absX, absY, whole);
        if (cv::norm(banded, whole, cv::NORM_INF) != 0) {
            std::fprintf(stderr, "the edges made in bands differ from the whole picture's\n");
            return 1;
        }
    }
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_OurBrightnessContrast/real_time", "BM_CvConvertTo/real_time", 1.0},
                                    {"BM_OurBlur/real_time", "BM_CvGaussianBlur/real_time", 1.0},
                                    {"BM_OurSharpen/real_time", "BM_CvUnsharpMask/real_time", 1.0},
                                    {"BM_OurSharpen/real_time", "BM_CvUnsharpMaskOneThread/real_time", 0},
                                    {"BM_OurGrey/real_time", "BM_CvCvtColor/real_time", 1.0},
                                    {"BM_OurEdgeMagnitude/real_time", "BM_CvSobelAbsolute/real_time", 1.0},
                                    {"BM_OurEdgeMagnitude/real_time", "BM_CvSobelMagnitude/real_time", 0},
                                    {"BM_OurWholePane/real_time", "BM_CvWholePane/real_time", 1.0},
                                    {"BM_OurWholePane/real_time", "BM_CvWholePaneMagnitude/real_time", 0}});
}
