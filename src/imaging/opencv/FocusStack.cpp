// Focus stacking: the slices are lined up on the middle one, each pixel is taken
// from the slices where it is sharpest, and the choice is softened so that no seam
// shows where it changes.
#include "imaging/opencv/OpenCvSeries.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The alignment works on grey copies of at most this side: refocusing moves and
// scales the picture as a whole, which a small copy shows as well as the full one.
constexpr int kAlignSide = 512;
// The same at the coarse step, which finds the larger shifts.
constexpr int kCoarseSide = 256;
// Below this correlation after alignment two slices do not show the same field; a
// slice far out of focus still correlates well above it once both are blurred.
constexpr double kSameFieldCorrelation = 0.6;

struct Aligner {
    cv::Mat coarse;  // blurred grey at kCoarseSide
    cv::Mat fine;    // blurred grey at kAlignSide
    double fineScale = 1;  // fine side / full side
};

cv::Mat GreyCopy(const cv::Mat& picture, double scale)
{
    cv::Mat small, grey;
    cv::resize(picture, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
    grey.convertTo(grey, CV_32F, 1.0 / 255);
    // Blurred, a slice in focus and one out of it look alike enough to be matched.
    cv::GaussianBlur(grey, grey, cv::Size(), 1.5);
    return grey;
}

Aligner MakeAligner(const cv::Mat& picture)
{
    const int side = std::max(picture.cols, picture.rows);
    Aligner aligner;
    aligner.fineScale = std::min(1.0, double(kAlignSide) / side);
    aligner.fine = GreyCopy(picture, aligner.fineScale);
    aligner.coarse = GreyCopy(picture, std::min(1.0, double(kCoarseSide) / side));
    return aligner;
}

// The warp (reference pixel -> slice pixel, 2 x 3) at the fine copy's scale; false when
// the slice does not line up with the reference.
bool Align(const Aligner& reference, const Aligner& slice, cv::Mat& warp)
{
    const double coarseToFine = double(reference.fine.cols) / reference.coarse.cols;
    cv::Mat window;
    cv::createHanningWindow(window, reference.coarse.size(), CV_32F);
    // Given a window, phaseCorrelate multiplies its inputs by it in place whenever their
    // sizes suit the transform as they are (256 x 192 does), and the reference is shared
    // by every slice's alignment at once: it gets windowed copies and no window.
    cv::Mat windowedReference, windowedSlice;
    cv::multiply(reference.coarse, window, windowedReference);
    cv::multiply(slice.coarse, window, windowedSlice);
    double response = 0;
    const cv::Point2d shift = cv::phaseCorrelate(windowedReference, windowedSlice, cv::noArray(), &response);
    warp = (cv::Mat_<float>(2, 3) << 1, 0, float(shift.x * coarseToFine), 0, 1, float(shift.y * coarseToFine));
    double correlation = 0;
    try {
        const cv::TermCriteria until(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 60, 1e-5);
        correlation = cv::findTransformECC(reference.fine, slice.fine, warp, cv::MOTION_AFFINE, until, cv::noArray(), 5);
    } catch (const cv::Exception&) {
        return false;  // ECC found no way to match them
    }
    // Refocusing scales a little and turns nothing: anything else is another field.
    const double a = warp.at<float>(0, 0), b = warp.at<float>(0, 1);
    const double c = warp.at<float>(1, 0), d = warp.at<float>(1, 1);
    const double scale = std::sqrt(std::abs(a * d - b * c));
    const bool plausible = scale > 0.8 && scale < 1.25 && std::abs(b) < 0.05 && std::abs(c) < 0.05
                           && std::abs(warp.at<float>(0, 2)) < reference.fine.cols / 3.0
                           && std::abs(warp.at<float>(1, 2)) < reference.fine.rows / 3.0;
    return plausible && correlation >= kSameFieldCorrelation;
}

// The fine copy's warp for the full-size pixels: the same linear part, the shift scaled,
// with the half-pixel offset of pixel centres between the two sizes.
cv::Mat FullSizeWarp(const cv::Mat& warp, double scale)
{
    cv::Mat full = warp.clone();
    const double centre = 0.5 * (1 - 1 / scale);
    for (int row = 0; row < 2; ++row) {
        const double linear = warp.at<float>(row, 0) + warp.at<float>(row, 1) - 1;
        full.at<float>(row, 2) = float(warp.at<float>(row, 2) / scale + linear * centre);
    }
    return full;
}

// The energy of the Laplacian over a small window: high where the slice is in focus.
cv::Mat Sharpness(const cv::Mat& picture)
{
    cv::Mat grey, laplacian;
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    cv::Laplacian(grey, laplacian, CV_32F, 3);
    cv::multiply(laplacian, laplacian, laplacian);
    cv::GaussianBlur(laplacian, laplacian, cv::Size(), 4);
    return laplacian;
}

} // namespace

SeriesResult StackFocusSeries(const std::vector<SeriesPicture>& slices, const SeriesAllocate& allocate,
                              const SeriesControl& control)
{
    SeriesResult result;
    const int count = int(slices.size());
    if (count < 2)
        return result;
    for (int i = 1; i < count; ++i)
        if (slices[i].width != slices[0].width || slices[i].height != slices[0].height)
            result.inputs.push_back(i);
    if (!result.inputs.empty()) {
        result.status = SeriesStatus::SizesDiffer;
        return result;
    }
    SeriesSteps steps(control, 3.0 * count);
    std::vector<cv::Mat> pictures;
    for (const SeriesPicture& slice : slices)
        pictures.push_back(SeriesMat(slice));
    const cv::Size size = pictures[0].size();

    std::vector<Aligner> aligners(count);
    cv::parallel_for_(cv::Range(0, count), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end && !steps.Cancelled(); ++i)
            aligners[i] = MakeAligner(pictures[i]);
    });
    if (steps.Cancelled())
        return SeriesOutcome(SeriesStatus::Cancelled);
    // Each slice against the middle one, which is nearest in focus to all.
    const int reference = count / 2;
    std::vector<cv::Mat> warps(count);
    std::vector<char> aligned(count, 0);
    aligned[reference] = 1;
    warps[reference] = (cv::Mat_<float>(2, 3) << 1, 0, 0, 0, 1, 0);
    cv::parallel_for_(cv::Range(0, count), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end && !steps.Cancelled(); ++i) {
            if (i != reference)
                aligned[i] = Align(aligners[reference], aligners[i], warps[i]);
            steps.Advance();
        }
    });
    if (steps.Cancelled())
        return SeriesOutcome(SeriesStatus::Cancelled);
    // When every other slice disagrees with the middle one, the middle one is the stranger.
    const int misfits = int(std::count(aligned.begin(), aligned.end(), 0));
    if (misfits > 0) {
        result.status = SeriesStatus::NotSameField;
        if (count > 2 && misfits == count - 1)
            result.inputs.push_back(reference);
        else
            for (int i = 0; i < count; ++i)
                if (!aligned[i])
                    result.inputs.push_back(i);
        return result;
    }

    // Each slice lined up at full size, and for each pixel the slice where it is sharpest.
    const double scale = aligners[reference].fineScale;
    std::vector<cv::Mat> lined(count);
    cv::Mat best(size, CV_32F, cv::Scalar(-1));
    cv::Mat choice(size, CV_8U, cv::Scalar(0));
    for (int i = 0; i < count; ++i) {
        if (steps.Cancelled())
            return SeriesOutcome(SeriesStatus::Cancelled);
        if (i == reference)
            lined[i] = pictures[i];
        else
            cv::warpAffine(pictures[i], lined[i], FullSizeWarp(warps[i], scale), size,
                           cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        const cv::Mat sharpness = Sharpness(lined[i]);
        const cv::Mat sharper = sharpness > best;
        sharpness.copyTo(best, sharper);
        choice.setTo(i, sharper);
        steps.Advance();
    }
    // Lone pixels chosen against their neighbourhood are noise in flat areas.
    cv::medianBlur(choice, choice, 5);

    // The choice softened over a few pixels, so each pixel is a blend of the slices
    // chosen around it and no edge shows where the choice changes.
    cv::Mat sum(size, CV_32FC3, cv::Scalar::all(0));
    cv::Mat weights(size, CV_32F, cv::Scalar(0));
    cv::Mat weight, colour;
    for (int i = 0; i < count; ++i) {
        if (steps.Cancelled())
            return SeriesOutcome(SeriesStatus::Cancelled);
        const cv::Mat chosen = choice == i;
        steps.Advance();
        if (cv::countNonZero(chosen) == 0)
            continue;
        chosen.convertTo(weight, CV_32F, 1.0 / 255);
        cv::GaussianBlur(weight, weight, cv::Size(), 2);
        weights += weight;
        lined[i].convertTo(colour, CV_32FC3);
        cv::Mat weight3;
        cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
        cv::accumulateProduct(colour, weight3, sum);
    }
    lined.clear();
    cv::Mat divisor;
    cv::merge(std::vector<cv::Mat>{weights, weights, weights}, divisor);
    cv::divide(sum, divisor, sum);
    return WriteSeriesResult(sum, allocate);
}
