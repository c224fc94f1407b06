// Mosaic stitching: OpenCV's stitcher in its scans mode (an affine placement of each
// field on a flat slide), with gain compensation and multi-band blending over the seams.
#include "imaging/opencv/OpenCvSeries.h"

#include <opencv2/features2d.hpp>
#include <opencv2/stitching.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>

#include <algorithm>

namespace {

// Thrown from inside the stitcher when Cancel was pressed; it has no way of its own to stop.
struct StitchCancelled {};

// The feature finder, counting the fields it has looked at.
class CountedFeatures : public cv::Feature2D {
public:
    CountedFeatures(cv::Ptr<cv::Feature2D> inner, SeriesSteps* steps) : m_inner(std::move(inner)), m_steps(*steps) {}
    void detectAndCompute(cv::InputArray image, cv::InputArray mask, std::vector<cv::KeyPoint>& keypoints,
                          cv::OutputArray descriptors, bool useProvidedKeypoints) override
    {
        if (m_steps.Cancelled())
            throw StitchCancelled();
        m_inner->detectAndCompute(image, mask, keypoints, descriptors, useProvidedKeypoints);
        m_steps.Advance();
    }
    int descriptorSize() const override { return m_inner->descriptorSize(); }
    int descriptorType() const override { return m_inner->descriptorType(); }
    int defaultNorm() const override { return m_inner->defaultNorm(); }
    bool empty() const override { return m_inner->empty(); }

private:
    cv::Ptr<cv::Feature2D> m_inner;
    SeriesSteps& m_steps;
};

// The blender, counting the fields laid into the mosaic.
class CountedBlender : public cv::detail::MultiBandBlender {
public:
    explicit CountedBlender(SeriesSteps* steps) : m_steps(*steps) {}
    void feed(cv::InputArray image, cv::InputArray mask, cv::Point topLeft) override
    {
        if (m_steps.Cancelled())
            throw StitchCancelled();
        cv::detail::MultiBandBlender::feed(image, mask, topLeft);
        m_steps.Advance();
    }

private:
    SeriesSteps& m_steps;
};

} // namespace

SeriesResult StitchMosaicFields(const std::vector<SeriesPicture>& fields, const SeriesAllocate& allocate,
                                const SeriesControl& control)
{
    const int count = int(fields.size());
    // Finding features, then laying each field in, then the blend itself.
    SeriesSteps steps(control, 2.0 * count + 2);
    std::vector<cv::Mat> pictures;
    for (const SeriesPicture& field : fields)
        pictures.push_back(SeriesMat(field));

    cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::SCANS);
    // Placement is found on copies of about two megapixels: finer than the default,
    // so that a field lands within a pixel of where it belongs.
    stitcher->setRegistrationResol(std::min(1.0, std::sqrt(2e6 / double(pictures[0].total()))));
    stitcher->setFeaturesFinder(cv::makePtr<CountedFeatures>(cv::ORB::create(3000), &steps));
    // The scans mode leaves exposure alone; fields of a slide differ in their lighting.
    stitcher->setExposureCompensator(cv::makePtr<cv::detail::BlocksGainCompensator>());
    stitcher->setBlender(cv::makePtr<CountedBlender>(&steps));
    cv::Mat mosaic;
    cv::Stitcher::Status status;
    try {
        status = stitcher->estimateTransform(pictures);
        if (status == cv::Stitcher::OK) {
            if (steps.Cancelled())
                return SeriesOutcome(SeriesStatus::Cancelled);
            status = stitcher->composePanorama(mosaic);
        }
    } catch (const StitchCancelled&) {
        return SeriesOutcome(SeriesStatus::Cancelled);
    } catch (const cv::Exception& error) {
        return SeriesOutcome(SeriesStatus::Failed, error.what());
    } catch (const std::bad_alloc&) {
        return SeriesOutcome(SeriesStatus::NoMemory);
    }
    if (steps.Cancelled())
        return SeriesOutcome(SeriesStatus::Cancelled);
    if (status == cv::Stitcher::ERR_NEED_MORE_IMGS || status == cv::Stitcher::ERR_HOMOGRAPHY_EST_FAIL)
        return SeriesOutcome(SeriesStatus::NoOverlap);
    if (status != cv::Stitcher::OK)
        return SeriesOutcome(SeriesStatus::Failed, "the placement of the fields could not be adjusted");
    SeriesResult result = WriteSeriesResult(mosaic, allocate);
    steps.Advance(2);
    // The stitcher keeps the largest group of fields that match; the others are named.
    const std::vector<int> kept = stitcher->component();
    for (int i = 0; i < count; ++i)
        if (std::find(kept.begin(), kept.end(), i) == kept.end())
            result.inputs.push_back(i);
    return result;
}
