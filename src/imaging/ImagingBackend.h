#pragma once
// The picture-series work (focus stacking, mosaic stitching) lives in a module loaded
// beside the program on first use: OpenCV's libraries would otherwise be loaded
// before every start. The module sees plain pixels, never Qt: the program reads and
// writes the files and words the messages.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Three 8-bit channels per pixel, rows `stride` bytes apart. The module reads the
// inputs in place and never keeps them.
struct SeriesPicture {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const unsigned char* bits = nullptr;
};

// The result's rows, handed out by the caller once the module knows its size; null
// when that much memory cannot be had.
using SeriesAllocate = std::function<unsigned char*(int width, int height, std::size_t& stride)>;

// How far the work is (0..1), called from the working thread; `cancel` is read
// between steps, a few times a second at the least.
struct SeriesControl {
    std::function<void(double)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

enum class SeriesStatus {
    Done,
    Cancelled,
    NotSameField,   // stacking: `inputs` do not line up with the others
    NoOverlap,      // stitching: no two pictures could be matched
    SizesDiffer,    // stacking: `inputs` are not the size of the first
    NoMemory,       // the result could not be allocated
    Failed,         // anything else; `detail` has the library's words
};

struct SeriesResult {
    SeriesStatus status = SeriesStatus::Failed;
    // Stacking: the pictures that do not fit the series. Stitching: those left out of
    // the mosaic for want of overlap (the mosaic is made of the others).
    std::vector<int> inputs;
    int width = 0;
    int height = 0;
    std::string detail;
};

struct ImagingBackend {
    SeriesResult (*stackFocus)(const std::vector<SeriesPicture>& slices, const SeriesAllocate& allocate,
                               const SeriesControl& control);
    SeriesResult (*stitchMosaic)(const std::vector<SeriesPicture>& fields, const SeriesAllocate& allocate,
                                 const SeriesControl& control);
};

// The module's entry point.
#define ZELVIO_IMAGING_BACKEND_ENTRY "ZelvioImagingBackend"
using ImagingBackendEntry = const ImagingBackend* (*)();
