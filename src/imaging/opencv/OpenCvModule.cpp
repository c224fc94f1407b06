// The entry point of the picture-series module.
#include "imaging/opencv/OpenCvSeries.h"

#include <new>

namespace {
// Nothing thrown crosses into the program: a failure becomes a status.
template <typename Work>
SeriesResult Guarded(Work work)
{
    try {
        return work();
    } catch (const cv::Exception& error) {
        return SeriesOutcome(SeriesStatus::Failed, error.what());
    } catch (const std::bad_alloc&) {
        return SeriesOutcome(SeriesStatus::NoMemory);
    }
}
}

extern "C" __attribute__((visibility("default"))) const ImagingBackend* ZelvioImagingBackend()
{
    static const ImagingBackend backend{
        [](const std::vector<SeriesPicture>& slices, const SeriesAllocate& allocate, const SeriesControl& control) {
            return Guarded([&] { return StackFocusSeries(slices, allocate, control); });
        },
        [](const std::vector<SeriesPicture>& fields, const SeriesAllocate& allocate, const SeriesControl& control) {
            return Guarded([&] { return StitchMosaicFields(fields, allocate, control); });
        }};
    return &backend;
}
