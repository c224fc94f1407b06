#pragma once
// Pictures made from a series of captures: an all-in-focus picture fused from a focus
// series, and a mosaic stitched from overlapping fields. The work is done by the
// picture-series module, loaded on first use; this side reads the files, writes the
// result and words what went wrong, for the Library and zelvio-tool alike.
#include "imaging/ImagingBackend.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

enum class SeriesKind { FocusStack, Mosaic };

// How many pictures each kind takes.
inline constexpr int kMinSeriesPictures = 2;
inline constexpr int kMaxFocusSlices = 50;
inline constexpr int kMaxMosaicFields = 200;
int MaxSeriesPictures(SeriesKind kind);

enum class SeriesProblem {
    None,
    Cancelled,
    WrongCount,    // fewer or more pictures than the kind takes
    CannotRead,    // `files` names the picture
    ModuleMissing, // `detail` says why
    NotSameField,  // `files`: the pictures that do not line up with the others
    SizesDiffer,   // `files`: the pictures not the size of the first
    NoOverlap,
    NoMemory,
    CannotSave,    // `written` names the file
    Failed,        // `detail` has the library's words
};

struct SeriesJobResult {
    SeriesProblem problem = SeriesProblem::None;
    QList<int> files;    // indexes into the inputs; for a mosaic made, those left out
    QString written;     // the result's path, once written
    QSize size;          // the result's size
    double seconds = 0;  // from the first file read to the result written
    QString detail;
};

// Reads the inputs, does the work and writes the result where `target` says once it
// is ready (empty: no name could be had). The target's extension chooses the picture
// format (.bmp, .jpg, .jpeg, .png, .tif, .tiff). Nothing is written when the work fails
// or is cancelled. Runs on the calling thread; `control` may come from another one.
SeriesJobResult RunPictureSeries(SeriesKind kind, const QStringList& inputs, const std::function<QString()>& target,
                                 const SeriesControl& control = {});

// The reason the work failed (empty when it did not), the pictures named as in
// `names`, which follows the inputs.
QString SeriesProblemText(SeriesKind kind, const SeriesJobResult& result, const QStringList& names);
// The note on pictures left out of a mosaic that was made, empty when none was.
QString SeriesLeftOutText(const SeriesJobResult& result, const QStringList& names);
