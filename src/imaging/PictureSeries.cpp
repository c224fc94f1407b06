#include "imaging/PictureSeries.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/DocumentFiles.h"
#include "document/FileProblems.h"
#include "pixels/ImageEncoders.h"
#include "platform/ProgramModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentMap>
#include <numeric>

namespace {

const ImagingBackend* Backend(QString* error)
{
    return ProgramModuleTable<ImagingBackend>(QStringLiteral("libzelvio_opencv.so"), ZELVIO_IMAGING_BACKEND_ENTRY,
                                              QStringLiteral("no picture-series work in it"), error);
}

// Reads each input as 8-bit RGB, on all the cores; the index of the first that cannot
// be read, or -1.
int ReadPictures(const QStringList& inputs, std::vector<QImage>& pictures, const SeriesControl& control)
{
    pictures.assign(inputs.size(), QImage());
    std::vector<int> indexes(inputs.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(indexes, [&](int i) {
        if (control.cancel && control.cancel->load())
            return;
        if (!WhyNotARegularFile(inputs[i]).isEmpty())
            return;
        QImageReader reader(inputs[i]);
        reader.setAutoTransform(true);
        QImage picture = reader.read();
        if (!picture.isNull())
            pictures[i] = picture.convertToFormat(QImage::Format_RGB888);
    });
    for (int i = 0; i < int(pictures.size()); ++i)
        if (pictures[i].isNull())
            return i;
    return -1;
}

SeriesProblem ProblemOf(SeriesStatus status)
{
    switch (status) {
    case SeriesStatus::Done: return SeriesProblem::None;
    case SeriesStatus::Cancelled: return SeriesProblem::Cancelled;
    case SeriesStatus::NotSameField: return SeriesProblem::NotSameField;
    case SeriesStatus::NoOverlap: return SeriesProblem::NoOverlap;
    case SeriesStatus::SizesDiffer: return SeriesProblem::SizesDiffer;
    case SeriesStatus::NoMemory: return SeriesProblem::NoMemory;
    case SeriesStatus::Failed: break;
    }
    return SeriesProblem::Failed;
}

QString Names(const QList<int>& files, const QStringList& names)
{
    QStringList named;
    for (int i : files)
        named.append(names.value(i));
    return named.join(QStringLiteral(", "));
}

} // namespace

int MaxSeriesPictures(SeriesKind kind)
{
    return kind == SeriesKind::FocusStack ? kMaxFocusSlices : kMaxMosaicFields;
}

SeriesJobResult RunPictureSeries(SeriesKind kind, const QStringList& inputs, const std::function<QString()>& target,
                                 const SeriesControl& control)
{
    QElapsedTimer clock;
    clock.start();
    SeriesJobResult result;
    if (inputs.size() < kMinSeriesPictures || inputs.size() > MaxSeriesPictures(kind)) {
        result.problem = SeriesProblem::WrongCount;
        return result;
    }
    const ImagingBackend* backend = Backend(&result.detail);
    if (!backend) {
        result.problem = SeriesProblem::ModuleMissing;
        return result;
    }
    std::vector<QImage> pictures;
    const int unreadable = ReadPictures(inputs, pictures, control);
    if (control.cancel && control.cancel->load()) {
        result.problem = SeriesProblem::Cancelled;
        return result;
    }
    if (unreadable >= 0) {
        result.problem = SeriesProblem::CannotRead;
        result.files = {unreadable};
        result.detail = WhyNotARegularFile(inputs[unreadable]);
        if (result.detail.isEmpty())
            result.detail = WhyCannotOpen(inputs[unreadable]);
        return result;
    }
    std::vector<SeriesPicture> series;
    for (const QImage& picture : pictures)
        series.push_back({picture.width(), picture.height(), std::size_t(picture.bytesPerLine()), picture.constBits()});
    QImage made;
    const SeriesAllocate allocate = [&made](int width, int height, std::size_t& stride) -> unsigned char* {
        made = QImage(width, height, QImage::Format_RGB888);
        stride = std::size_t(made.bytesPerLine());
        return made.isNull() ? nullptr : made.bits();
    };
    const SeriesResult done = kind == SeriesKind::FocusStack ? backend->stackFocus(series, allocate, control)
                                                             : backend->stitchMosaic(series, allocate, control);
    pictures.clear();
    result.problem = ProblemOf(done.status);
    result.files = QList<int>(done.inputs.begin(), done.inputs.end());
    result.detail = QString::fromStdString(done.detail);
    // Cancel pressed as the work ended still leaves no file, and work stopped by Cancel
    // from inside the library (which may report it as a failure of its own) is no failure.
    if (control.cancel && control.cancel->load())
        result.problem = SeriesProblem::Cancelled;
    if (result.problem != SeriesProblem::None)
        return result;
    result.size = made.size();
    const QString path = target();
    const QString mimeType = ExportMimeTypeForPath(path);
    if (path.isEmpty() || mimeType.isEmpty() || !SaveImageAs(made, path, mimeType)) {
        // A name claimed for the result is not left behind empty.
        if (!path.isEmpty() && QFileInfo(path).size() == 0)
            QFile::remove(path);
        result.problem = SeriesProblem::CannotSave;
        result.written = path;
        result.detail = WhyCannotSave(path);
        return result;
    }
    result.written = path;
    result.seconds = clock.elapsed() / 1000.0;
    return result;
}

QString SeriesProblemText(SeriesKind kind, const SeriesJobResult& result, const QStringList& names)
{
    switch (result.problem) {
    case SeriesProblem::None:
    case SeriesProblem::Cancelled: return {};
    case SeriesProblem::WrongCount:
        return FormatText(UiString(Str::SeriesSize), {kMinSeriesPictures, MaxSeriesPictures(kind), names.size()});
    case SeriesProblem::CannotRead: {
        const QString text = FormatText(UiString(Str::CannotOpenFile), {Names(result.files, names)});
        return result.detail.isEmpty() ? text : text + u' ' + result.detail;
    }
    case SeriesProblem::ModuleMissing: return FormatText(UiString(Str::SeriesModuleMissing), {result.detail});
    case SeriesProblem::NotSameField: return FormatText(UiString(Str::NotSameField), {Names(result.files, names)});
    case SeriesProblem::SizesDiffer: return FormatText(UiString(Str::SizesDiffer), {Names(result.files, names)});
    case SeriesProblem::NoOverlap: return UiString(Str::NoOverlap);
    case SeriesProblem::NoMemory: return UiString(Str::NoMemoryForResult);
    case SeriesProblem::CannotSave: {
        const QString text = FormatText(UiString(Str::CannotSaveFile), {result.written});
        return result.detail.isEmpty() ? text : text + u' ' + result.detail;
    }
    case SeriesProblem::Failed: return FormatText(UiString(Str::SeriesFailed), {result.detail});
    }
    return {};
}

QString SeriesLeftOutText(const SeriesJobResult& result, const QStringList& names)
{
    if (result.problem != SeriesProblem::None || result.files.isEmpty())
        return {};
    return FormatText(UiString(Str::LeftOutOfMosaic), {Names(result.files, names)});
}
