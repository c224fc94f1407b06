// Mosaic stitching: OpenCV's stitcher in its scans mode (an affine placement of each
// field on a flat slide), with gain compensation and multi-band blending over the seams.
#include "imaging/opencv/OpenCvSeries.h"

#include <opencv2/features2d.hpp>
#include <opencv2/stitching.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>

#include <opencv2/stitching/detail/matchers.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <queue>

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
        // A field may be seen twice, for its points and then for their descriptors.
        if (!useProvidedKeypoints)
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

// The pairwise matcher of the scans mode, keeping each pair's transform (points of the
// first field to the second's) and confidence.
class KeptMatches : public cv::detail::AffineBestOf2NearestMatcher {
public:
    struct Pair {
        cv::Mat transform;  // 3 x 3, CV_64F
        double confidence = 0;
    };
    std::map<std::pair<int, int>, Pair> pairs;

protected:
    void match(const cv::detail::ImageFeatures& first, const cv::detail::ImageFeatures& second,
               cv::detail::MatchesInfo& info) override
    {
        cv::detail::AffineBestOf2NearestMatcher::match(first, second, info);
        if (info.H.empty())
            return;
        Pair pair;
        info.H.convertTo(pair.transform, CV_64F);
        pair.confidence = info.confidence;
        const std::lock_guard lock(m_lock);
        pairs[{first.img_idx, second.img_idx}] = pair;
    }

private:
    std::mutex m_lock;
};

// Each kept field's transform from the mosaic's frame (that of the field matched best
// with the others) to its own pixels, chained over the most confident pairs. OpenCV's
// own chaining multiplies the pair transforms in the order that only holds for pure
// shifts: with the fields turned a fraction of a degree, a field a few steps from the
// first lands pixels away. Transforms are at the registration scale.
std::vector<cv::detail::CameraParams> ChainedPlacements(const KeptMatches& matches, const std::vector<int>& kept,
                                                        const std::vector<cv::detail::CameraParams>& estimated)
{
    const int count = int(kept.size());
    auto pairOf = [&](int from, int to, cv::Mat& transform) -> double {
        if (auto found = matches.pairs.find({kept[from], kept[to]}); found != matches.pairs.end()) {
            transform = found->second.transform;
            return found->second.confidence;
        }
        if (auto found = matches.pairs.find({kept[to], kept[from]}); found != matches.pairs.end()) {
            transform = found->second.transform.inv();
            return found->second.confidence;
        }
        return 0;
    };
    // The root: the field with the most confidence in all its pairs.
    int root = 0;
    double rootScore = -1;
    for (int i = 0; i < count; ++i) {
        double score = 0;
        cv::Mat unused;
        for (int j = 0; j < count; ++j)
            if (j != i)
                score += pairOf(i, j, unused);
        if (score > rootScore) {
            rootScore = score;
            root = i;
        }
    }
    // Prim's tree of the most confident pairs, each field placed from its parent's.
    std::vector<cv::Mat> placed(count);
    placed[root] = cv::Mat::eye(3, 3, CV_64F);
    for (int added = 1; added < count; ++added) {
        int bestFrom = -1, bestTo = -1;
        double best = 0;
        cv::Mat bestTransform;
        for (int from = 0; from < count; ++from) {
            if (placed[from].empty())
                continue;
            for (int to = 0; to < count; ++to) {
                cv::Mat transform;
                if (!placed[to].empty())
                    continue;
                const double confidence = pairOf(from, to, transform);
                if (confidence > best) {
                    best = confidence;
                    bestFrom = from;
                    bestTo = to;
                    bestTransform = transform;
                }
            }
        }
        if (bestTo < 0)
            return estimated;  // the stitcher's component is connected; keep its own if not
        placed[bestTo] = bestTransform * placed[bestFrom];
    }
    std::vector<cv::detail::CameraParams> cameras = estimated;
    for (int i = 0; i < count; ++i)
        placed[i].convertTo(cameras[i].R, CV_32F);
    return cameras;
}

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

    // The pairs are matched by random sampling: seeded alike, the same fields always
    // give the same mosaic, whatever ran before.
    cv::theRNG().state = 0x5eed;
    cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::SCANS);
    // Placement is found on copies of about two megapixels: finer than the default,
    // so that a field lands within a pixel of where it belongs.
    stitcher->setRegistrationResol(2.0);
    auto matches = cv::makePtr<KeptMatches>();
    stitcher->setFeaturesMatcher(matches);
    // The fields are placed from the pairs below; the stitcher's adjustment starts from
    // its own chaining and keeps part of its error.
    stitcher->setBundleAdjuster(cv::makePtr<cv::detail::NoBundleAdjuster>());
    stitcher->setFeaturesFinder(cv::makePtr<CountedFeatures>(cv::ORB::create(3000), &steps));
    // The scans mode leaves exposure alone; fields of a slide differ in their lighting.
    stitcher->setExposureCompensator(cv::makePtr<cv::detail::BlocksGainCompensator>());
    stitcher->setBlender(cv::makePtr<CountedBlender>(&steps));
    cv::Mat mosaic;
    cv::Stitcher::Status status;
    std::vector<int> kept;  // the fields in the mosaic, by their index among all
    try {
        status = stitcher->estimateTransform(pictures);
        if (status == cv::Stitcher::OK) {
            if (steps.Cancelled())
                return SeriesOutcome(SeriesStatus::Cancelled);
            kept = stitcher->component();
            std::vector<cv::Mat> keptPictures;
            std::vector<int> order;
            for (int i : kept) {
                order.push_back(int(keptPictures.size()));
                keptPictures.push_back(pictures[i]);
            }
            status = stitcher->setTransform(keptPictures, ChainedPlacements(*matches, kept, stitcher->cameras()), order);
            if (status == cv::Stitcher::OK)
                status = stitcher->composePanorama(mosaic);
        }
    } catch (const StitchCancelled&) {
        return SeriesOutcome(SeriesStatus::Cancelled);
    } catch (const cv::Exception& error) {
        // Thrown from inside OpenCV's parallel loops, the cancel arrives as its exception.
        if (steps.Cancelled())
            return SeriesOutcome(SeriesStatus::Cancelled);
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
    for (int i = 0; i < count; ++i)
        if (std::find(kept.begin(), kept.end(), i) == kept.end())
            result.inputs.push_back(i);
    return result;
}
