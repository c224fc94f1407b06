// Focus stacking and mosaic stitching on 5-megapixel camera pictures, on two cores.
//   Stacking: ten slices made from a sharp picture and a depth map (each region blurred
//   by its distance from the slice's focus, each slice moved and scaled a little); the
//   fused picture's PSNR against the sharp one, against the best single slice's.
//   Stitching: twelve tiles cut from one large picture with 20-30 % overlap, shifted and
//   turned a fraction of a degree; where the large picture's points land in the mosaic,
//   against one similarity fitted to them all (the mosaic's own frame).
// Each prints its figures, the aims beside them, and the time of the whole job (files
// read, work, result written). Exit status 1 when an aim is missed.
#include "imaging/PictureSeries.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <sched.h>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

// Noise under blobs of many sizes and colours: detail everywhere, as a stained slide.
cv::Mat Texture(int width, int height, unsigned seed)
{
    cv::Mat picture(height, width, CV_8UC3);
    cv::theRNG().state = seed;
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(picture, picture, cv::Size(), 1.0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (long i = 0; i < long(width) * height / 900; ++i)
        cv::circle(picture, cv::Point(int(unit(random) * width), int(unit(random) * height)), int(2 + unit(random) * 14),
                   cv::Scalar(unit(random) * 255, unit(random) * 255, unit(random) * 255), cv::FILLED, cv::LINE_AA);
    return picture;
}

double Psnr(const cv::Mat& a, const cv::Mat& b, const cv::Rect& inside)
{
    return cv::PSNR(a(inside), b(inside));
}

bool Report(const char* what, bool met)
{
    std::printf("  %-60s %s\n", what, met ? "ok" : "MISSED");
    return met;
}

bool BenchFocusStack(const QString& folder)
{
    const int count = 10;
    const cv::Mat sharp = Texture(kWidth, kHeight, 5);
    // Depth: a slope with a bump, 0..1 over the field.
    cv::Mat depth(kHeight, kWidth, CV_32F);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double u = double(x) / kWidth, v = double(y) / kHeight;
            depth.at<float>(y, x) = float(std::clamp(0.6 * u + 0.4 * std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) / 0.05), 0.0, 1.0));
        }
    // Blur levels, 0 to 6 px, and each slice taking per pixel the level of its distance
    // from that slice's focus.
    const int levels = 13;
    std::vector<cv::Mat> blurs(levels);
    for (int l = 0; l < levels; ++l) {
        if (l == 0)
            blurs[l] = sharp.clone();
        else
            cv::GaussianBlur(sharp, blurs[l], cv::Size(), 0.5 * l);
    }
    QStringList paths;
    cv::Mat middle;
    for (int i = 0; i < count; ++i) {
        const float focus = float(i) / (count - 1);
        cv::Mat slice(kHeight, kWidth, CV_8UC3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int level = std::min(levels - 1, int(std::lround(std::abs(depth.at<float>(y, x) - focus) * 2 * (levels - 1))));
                slice.at<cv::Vec3b>(y, x) = blurs[level].at<cv::Vec3b>(y, x);
            }
        const int offset = i - count / 2;
        if (offset != 0) {
            cv::Mat warp = cv::getRotationMatrix2D(cv::Point2f(kWidth / 2.f, kHeight / 2.f), 0, 1 + 0.002 * offset);
            warp.at<double>(0, 2) += 2.5 * offset;
            warp.at<double>(1, 2) -= 1.5 * offset;
            cv::warpAffine(slice, slice, warp, slice.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
        }
        if (offset == 0)
            middle = slice;
        paths << folder + QStringLiteral("/slice%1.png").arg(i);
        cv::imwrite(paths.back().toStdString(), slice, {cv::IMWRITE_PNG_COMPRESSION, 1});
    }
    const QString out = folder + QStringLiteral("/fused.png");
    QElapsedTimer clock;
    clock.start();
    const SeriesJobResult result = RunPictureSeries(SeriesKind::FocusStack, paths, [&] { return out; });
    const double seconds = clock.elapsed() / 1000.0;
    if (result.problem != SeriesProblem::None) {
        std::printf("focus stack failed: %s\n", qPrintable(SeriesProblemText(SeriesKind::FocusStack, result, paths)));
        return false;
    }
    const cv::Mat fused = cv::imread(out.toStdString());
    const cv::Mat& reference = sharp;
    // The moved slices do not cover the border.
    const cv::Rect inside(40, 40, kWidth - 80, kHeight - 80);
    const double fusedPsnr = Psnr(fused, reference, inside);
    double best = 0;
    for (const QString& path : paths)
        best = std::max(best, Psnr(cv::imread(path.toStdString()), reference, inside));
    std::printf("focus stack, %d slices of %d x %d: fused %.1f dB, best slice %.1f dB, %.2f s\n", count, kWidth, kHeight,
                fusedPsnr, best, seconds);
    bool met = Report("PSNR against the sharp picture >= 30 dB", fusedPsnr >= 30);
    met &= Report("PSNR >= 6 dB above the best single slice", fusedPsnr >= best + 6);
    met &= Report("whole job <= 10 s", seconds <= 10);
    return met;
}

// Where the patch of `large` around `at` lies in `mosaic`, searched within `radius` of
// `guess`, to a fraction of a pixel.
bool Locate(const cv::Mat& large, const cv::Mat& mosaic, cv::Point2d at, cv::Point2d guess, int radius, cv::Point2d& found)
{
    const int half = 48;
    const cv::Rect patch(int(at.x) - half, int(at.y) - half, 2 * half, 2 * half);
    const cv::Rect window(int(guess.x) - half - radius, int(guess.y) - half - radius, 2 * (half + radius), 2 * (half + radius));
    if ((patch & cv::Rect(0, 0, large.cols, large.rows)) != patch || (window & cv::Rect(0, 0, mosaic.cols, mosaic.rows)) != window)
        return false;
    cv::Mat score;
    cv::matchTemplate(mosaic(window), large(patch), score, cv::TM_CCOEFF_NORMED);
    double peak;
    cv::Point best;
    cv::minMaxLoc(score, nullptr, &peak, nullptr, &best);
    if (peak < 0.5 || best.x < 1 || best.y < 1 || best.x >= score.cols - 1 || best.y >= score.rows - 1)
        return false;
    // A parabola through the peak and its neighbours on each axis.
    auto refine = [](float left, float centre, float right) {
        const float bend = left - 2 * centre + right;
        return bend < 0 ? 0.5 * (left - right) / bend : 0.0;
    };
    const double dx = refine(score.at<float>(best.y, best.x - 1), score.at<float>(best.y, best.x), score.at<float>(best.y, best.x + 1));
    const double dy = refine(score.at<float>(best.y - 1, best.x), score.at<float>(best.y, best.x), score.at<float>(best.y + 1, best.x));
    found = cv::Point2d(window.x + best.x + dx + half + (at.x - int(at.x)), window.y + best.y + dy + half + (at.y - int(at.y)));
    return true;
}

bool BenchMosaic(const QString& folder)
{
    const int columns = 4, rows = 3;
    const double overlap = 0.25;
    const int stepX = int(kWidth * (1 - overlap)), stepY = int(kHeight * (1 - overlap));
    const int margin = 60;
    const cv::Mat large = Texture(stepX * (columns - 1) + kWidth + 2 * margin, stepY * (rows - 1) + kHeight + 2 * margin, 17);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> shift(-20, 20), turn(-0.3, 0.3);
    QStringList paths;
    std::vector<cv::Point2d> centres;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Tile pixel x shows the large picture at R (x - tile centre) + centre.
            const cv::Point2d centre(margin + c * stepX + kWidth / 2.0 + shift(random), margin + r * stepY + kHeight / 2.0 + shift(random));
            const double angle = turn(random) * CV_PI / 180;
            cv::Mat warp = (cv::Mat_<double>(2, 3) << std::cos(angle), -std::sin(angle), 0, std::sin(angle), std::cos(angle), 0);
            warp.at<double>(0, 2) = centre.x - (warp.at<double>(0, 0) * kWidth / 2 + warp.at<double>(0, 1) * kHeight / 2);
            warp.at<double>(1, 2) = centre.y - (warp.at<double>(1, 0) * kWidth / 2 + warp.at<double>(1, 1) * kHeight / 2);
            cv::Mat tile;
            cv::warpAffine(large, tile, warp, cv::Size(kWidth, kHeight), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
            centres.push_back(centre);
            paths << folder + QStringLiteral("/tile%1.jpg").arg(paths.size());
            cv::imwrite(paths.back().toStdString(), tile, {cv::IMWRITE_JPEG_QUALITY, 95});
        }
    const QString out = folder + QStringLiteral("/mosaic.jpg");
    QElapsedTimer clock;
    clock.start();
    const SeriesJobResult result = RunPictureSeries(SeriesKind::Mosaic, paths, [&] { return out; });
    const double seconds = clock.elapsed() / 1000.0;
    if (result.problem != SeriesProblem::None || !result.files.isEmpty()) {
        std::printf("stitching failed: %s%s\n", qPrintable(SeriesProblemText(SeriesKind::Mosaic, result, paths)),
                    qPrintable(SeriesLeftOutText(result, paths)));
        return false;
    }
    // The tiles were written from the large picture as they are, so both are read alike.
    const cv::Mat mosaic = cv::imread(out.toStdString());
    // The mosaic's offset from the large picture, found on copies an eighth the size.
    cv::Mat smallLarge, smallMosaic, score;
    cv::resize(large, smallLarge, cv::Size(), 0.125, 0.125, cv::INTER_AREA);
    cv::resize(mosaic, smallMosaic, cv::Size(), 0.125, 0.125, cv::INTER_AREA);
    const cv::Rect middle(smallLarge.cols / 2 - 64, smallLarge.rows / 2 - 64, 128, 128);
    cv::matchTemplate(smallMosaic, smallLarge(middle), score, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, nullptr, &best);
    const cv::Point2d offset = (cv::Point2d(best) - cv::Point2d(middle.tl())) * 8;
    // Five points well inside each tile's own part of the mosaic.
    std::vector<cv::Point2f> from, to;
    for (const cv::Point2d& centre : centres)
        for (const cv::Point2d step : {cv::Point2d(0, 0), cv::Point2d(300, 200), cv::Point2d(-300, 200), cv::Point2d(300, -200),
                                       cv::Point2d(-300, -200)}) {
            cv::Point2d found;
            if (Locate(large, mosaic, centre + step, centre + step + offset, 64, found)) {
                from.push_back(cv::Point2f(centre + step));
                to.push_back(cv::Point2f(found));
            }
        }
    cv::Mat similarity = cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::LMEDS);
    double error = 1e9;
    if (!similarity.empty() && from.size() >= centres.size() * 4) {
        std::vector<cv::Point2f> mapped;
        cv::transform(from, mapped, similarity);
        error = 0;
        for (std::size_t i = 0; i < mapped.size(); ++i)
            error += cv::norm(mapped[i] - to[i]);
        error /= double(mapped.size());
    }
    std::printf("mosaic, %d tiles of %d x %d (%.0f %% overlap): %d x %d, %zu points found, mean placement error %.2f px, %.2f s\n",
                columns * rows, kWidth, kHeight, overlap * 100, mosaic.cols, mosaic.rows, from.size(), error, seconds);
    bool met = Report("mean placement error <= 1 px", error <= 1);
    met &= Report("whole job <= 30 s", seconds <= 30);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    // Two cores, as the smallest machine that runs the program has.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    sched_setaffinity(0, sizeof(cores), &cores);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    bool met = BenchFocusStack(folder.path());
    met &= BenchMosaic(folder.path());
    return met ? 0 : 1;
}
