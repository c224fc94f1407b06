#include "cli/ToolCommands.h"

#include "cli/ThumbnailCommand.h"

#include "app/CAlbum.h"
#include "app/CommandLine.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "app/ToolMessages.h"
#include "platform/JsonWriter.h"
#include "document/CDoc.h"
#include "document/DocumentFiles.h"
#include "document/MeasurementsCsv.h"
#include "document/EffectParams.h"
#include "document/FileProblems.h"
#include "document/ImageCorrections.h"
#include "imaging/PictureSeries.h"
#include "scales/RecentScales.h"
#include "scales/ScalesStore.h"
#include "shapes/CScale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

struct ToolCommand {
    QString usage;
    QString help;
    // The fixed arguments; -1 for a command that reads options and checks its arguments itself.
    int arguments;
    std::function<int(const QStringList&, QTextStream&, QTextStream&)> run;
};

int FileError(QTextStream& err, int slot, const QString& path)
{
    return ToolError(err, 1, slot, {path});
}

// The size of the picture a scale was calibrated on, or null when its file gave none.
void WritePictureSize(JsonWriter& json, const CScale& scale)
{
    json.Key(QStringLiteral("picture"));
    if (!scale.picture) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key(QStringLiteral("width"));
    json.Integer(scale.picture->width());
    json.Key(QStringLiteral("height"));
    json.Integer(scale.picture->height());
    json.EndObject();
}

// An input that could not be opened; a folder, a pipe or a device says what it is.
int CannotOpen(QTextStream& err, const QString& path)
{
    return ToolError(err, 1, Str::CannotOpenFile, {path}, WhyNotARegularFile(path));
}


int RunScales(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    RecentScales recent{QString()};
    if (!LoadScales(arguments[0], recent))
        return CannotOpen(err, arguments[0]);
    JsonWriter json;
    json.BeginArray();
    for (const auto& scale : recent.scales) {
        json.BeginObject();
        json.Key(QStringLiteral("objective"));
        json.Integer(scale->objective);
        json.Key(QStringLiteral("size"));
        json.Real(scale->size);
        json.Key(QStringLiteral("unit"));
        json.String(scale->unit);
        json.Key(QStringLiteral("length"));
        json.Real(scale->Length());
        WritePictureSize(json, *scale);
        json.EndObject();
    }
    json.EndArray();
    out << json.Text() << '\n';
    return 0;
}

void WriteScale(JsonWriter& json, const CScale* scale)
{
    if (!scale) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key(QStringLiteral("objective"));
    json.Integer(scale->objective);
    json.Key(QStringLiteral("objectiveLabel"));
    json.String(scale->objectiveLabel);
    json.Key(QStringLiteral("size"));
    json.Real(scale->size);
    json.Key(QStringLiteral("unit"));
    json.String(scale->unit);
    json.Key(QStringLiteral("pixelsPerUnit"));
    json.Real(scale->PixelsPerUnit());
    WritePictureSize(json, *scale);
    json.EndObject();
}

int RunInfo(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return CannotOpenDocument(err, arguments[0]);
    JsonWriter json;
    json.BeginObject();
    json.Key(QStringLiteral("file"));
    json.String(QFileInfo(arguments[0]).fileName());
    json.Key(QStringLiteral("kind"));
    json.Integer(doc.m_kind);
    json.Key(QStringLiteral("page"));
    json.BeginObject();
    json.Key(QStringLiteral("width"));
    json.Integer(doc.m_width);
    json.Key(QStringLiteral("height"));
    json.Integer(doc.m_height);
    json.EndObject();
    json.Key(QStringLiteral("image"));
    if (const CMyImage* image = doc.CurrentImage()) {
        json.BeginObject();
        json.Key(QStringLiteral("width"));
        json.Integer(image->Width());
        json.Key(QStringLiteral("height"));
        json.Integer(image->Height());
        json.Key(QStringLiteral("bitsPerPixel"));
        json.Integer(image->BitsPerPixel());
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key(QStringLiteral("scale"));
    WriteScale(json, doc.m_scale);
    json.Key(QStringLiteral("shapes"));
    json.BeginArray();
    for (const auto& shape : doc.m_shapes) {
        json.BeginObject();
        json.Key(QStringLiteral("kind"));
        json.Integer(shape->kind);
        json.Key(QStringLiteral("element"));
        json.String(QString::fromUtf16(shape->elementName));
        for (auto [name, value] : {std::pair{"x", shape->x}, {"y", shape->y}, {"dx", shape->dx}, {"dy", shape->dy}}) {
            json.Key(QString::fromLatin1(name));
            json.Integer(value);
        }
        json.Key(QStringLiteral("text"));
        json.String(shape->text);
        json.EndObject();
    }
    json.EndArray();
    json.Key(QStringLiteral("counters"));
    json.BeginArray();
    for (int count : doc.m_counterCounts)
        json.Integer(count);
    json.EndArray();
    json.Key(QStringLiteral("counterTotal"));
    json.Integer(doc.m_counterTotal);
    json.EndObject();
    out << json.Text() << '\n';
    return 0;
}

int RunConvert(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    // A document under a picture's name would open nowhere.
    if (!arguments[1].endsWith(QStringLiteral(".zelv"), Qt::CaseInsensitive))
        return ToolError(err, 2, Str::ToolWrongExtension, {arguments[1], QStringLiteral(".zelv")});
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return CannotOpenDocument(err, arguments[0]);
    if (!doc.Write(arguments[1]))
        return FileError(err, Str::CannotSaveFile, arguments[1]);
    return 0;
}

int RunMeasure(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return CannotOpenDocument(err, arguments[0]);
    out << MeasurementsCsv(doc, CAlbum::StoredCounterGroupNames());
    return 0;
}

const QString kStackUsage = QStringLiteral("stack OUT IN IN...");
const QString kStitchUsage = QStringLiteral("stitch OUT IN IN...");

const QString kCorrectUsage = QStringLiteral(
    "correct FILE OUT [--brightness S] [--contrast S] [--sharpness S] [--grey] [--sketch]");

// A bad argument: its refusal written, the command not run.
bool Refused(QTextStream& err, int slot, std::initializer_list<FormatArg> args)
{
    ToolError(err, 2, slot, args);
    return false;
}

// The correction options as the pane's controls, the other arguments into files; false,
// with the refusal written, for an unknown option or a slider value that is not a whole
// number in -100..100.
bool TakeCorrections(const QStringList& arguments, QStringList& files, CorrectionControls& controls, QTextStream& err)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == u"--grey") {
            controls.grey = true;
            continue;
        }
        if (option == u"--sketch") {
            controls.sketch = true;
            continue;
        }
        if (!option.startsWith(u'-') || option.size() == 1) {
            files << option;
            continue;
        }
        int* slider = option == u"--brightness" ? &controls.brightness
                      : option == u"--contrast" ? &controls.contrast
                      : option == u"--sharpness" ? &controls.sharpness
                                                 : nullptr;
        if (!slider)
            return Refused(err, Str::ToolUnknownOption, {option});
        if (i + 1 >= arguments.size())
            return Refused(err, Str::ToolMissingValue, {option, UiString(Str::ToolSliderValue)});
        bool ok = false;
        const QString& text = arguments[++i];
        const int value = text.toInt(&ok);
        if (!ok || value < -100 || value > 100)
            return Refused(err, Str::ToolBadValue, {option, UiString(Str::ToolSliderValue), text});
        *slider = value;
    }
    return true;
}

// Exactly `count` arguments, none of them an option; false with the refusal written.
bool CheckArguments(const QString& name, const QString& usage, const QStringList& arguments, qsizetype count,
                    QTextStream& err)
{
    for (const QString& argument : arguments)
        if (argument.startsWith(u'-') && argument.size() > 1)
            return Refused(err, Str::ToolUnknownOption, {argument});
    if (arguments.size() < count)
        return Refused(err, Str::ToolMissingArgument, {name, usage});
    if (arguments.size() > count)
        return Refused(err, Str::ToolExtraArgument, {name, arguments[count], usage});
    return true;
}

const QString kExportUsage = QStringLiteral("export FILE OUT [--scale-bar CORNER] [--lang fr|en]");

int RunExport(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    const QString scaleBarOption = QStringLiteral("--scale-bar");
    PageOverlay overlay;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != scaleBarOption) {
            files << arguments[i];
            continue;
        }
        if (i + 1 >= arguments.size())
            return ToolError(err, 2, Str::ToolMissingValue, {scaleBarOption, UiString(Str::ToolScaleBarCorner)});
        const QString& name = arguments[++i];
        overlay.scaleBar = ScaleBarCornerFromName(name);
        if (!overlay.scaleBar)
            return ToolError(err, 2, Str::ToolBadValue, {scaleBarOption, UiString(Str::ToolScaleBarCorner), name});
    }
    if (!CheckArguments(QStringLiteral("export"), kExportUsage, files, 2, err))
        return 2;
    const QString mimeType = ExportMimeTypeForPath(files[1]);
    if (mimeType.isEmpty())
        return ToolError(err, 2, Str::ToolWrongExtension, {files[1], kPictureExtensions});
    CDoc doc;
    if (!OpenIntoDocument(doc, files[0]))
        return CannotOpenDocument(err, files[0]);
    // A bar without a length would be a lie on the picture: refused, nothing written.
    if (overlay.scaleBar && (!doc.m_scale || !(doc.m_scale->PixelsPerUnit() > 0.0)))
        return ToolError(err, 2, Str::ToolScaleBarWithoutScale, {scaleBarOption, files[0]});
    if (!ExportPage(doc, files[1], mimeType, overlay))
        return FileError(err, Str::CannotSaveFile, files[1]);
    return 0;
}

int RunCorrect(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    CorrectionControls controls;
    QStringList files;
    if (!TakeCorrections(arguments, files, controls, err)
        || !CheckArguments(QStringLiteral("correct"), kCorrectUsage, files, 2, err))
        return 2;
    const QString& target = files[1];
    const bool document = QFileInfo(target).suffix().compare(u"zelv", Qt::CaseInsensitive) == 0;
    const QString mimeType = document ? QString() : ExportMimeTypeForPath(target);
    if (!document && mimeType.isEmpty())
        return ToolError(err, 2, Str::ToolWrongExtension,
                         {target, QStringLiteral(".zelv, ") + QString::fromUtf16(kPictureExtensions)});
    CDoc doc;
    if (!OpenIntoDocument(doc, files[0]) || !doc.CurrentImage())
        return CannotOpenDocument(err, files[0]);
    // A document keeps the picture and its version; a page exported from a picture alone
    // shows only the corrected one, made in the picture's own block.
    if (!document && doc.CurrentImage() == doc.BaseImage())
        ApplyCorrectionSteps(*doc.CurrentImage(), RecordFromControls(controls));
    else
        doc.ApplyCorrections(RecordFromControls(controls));
    if (document ? !doc.Write(target) : !ExportPage(doc, target, mimeType))
        return FileError(err, Str::CannotSaveFile, target);
    return 0;
}

// A picture made from a series: OUT's extension and the number of pictures are checked
// before any file is read; the JSON names what was written and how long it took.
std::function<int(const QStringList&, QTextStream&, QTextStream&)> SeriesCommand(SeriesKind kind, QString name,
                                                                                 QString usage)
{
    return [=](const QStringList& arguments, QTextStream& out, QTextStream& err) {
        for (const QString& argument : arguments)
            if (argument.startsWith(u'-') && argument.size() > 1)
                return ToolError(err, 2, Str::ToolUnknownOption, {argument});
        if (arguments.size() < 2)
            return ToolError(err, 2, Str::ToolMissingArgument, {name, usage});
        const QString& target = arguments[0];
        if (ExportMimeTypeForPath(target).isEmpty())
            return ToolError(err, 2, Str::ToolWrongExtension, {target, kPictureExtensions});
        const QStringList inputs = arguments.mid(1);
        if (inputs.size() < kMinSeriesPictures || inputs.size() > MaxSeriesPictures(kind))
            return ToolError(err, 2, Str::ToolBadValue,
                             {name, FormatText(UiString(Str::ToolPictureCount), {kMinSeriesPictures, MaxSeriesPictures(kind)}),
                              inputs.size()});
        const SeriesJobResult result = RunPictureSeries(kind, inputs, [&] { return target; });
        if (result.problem == SeriesProblem::CannotRead)
            return CannotOpen(err, inputs[result.files.value(0)]);
        if (result.problem == SeriesProblem::CannotSave)
            return ToolError(err, 1, Str::CannotSaveFile, {target}, result.detail);
        if (result.problem != SeriesProblem::None)
            return ToolError(err, 1, kind == SeriesKind::FocusStack ? Str::CannotFuseSeries : Str::CannotStitchMosaic, {},
                             SeriesProblemText(kind, result, inputs));
        JsonWriter json;
        json.BeginObject();
        json.Key(QStringLiteral("file"));
        json.String(result.written);
        json.Key(QStringLiteral("width"));
        json.Integer(result.size.width());
        json.Key(QStringLiteral("height"));
        json.Integer(result.size.height());
        json.Key(QStringLiteral("bytes"));
        json.Integer(QFileInfo(result.written).size());
        json.Key(QStringLiteral("pictures"));
        json.Integer(inputs.size());
        if (kind == SeriesKind::Mosaic) {
            json.Key(QStringLiteral("leftOut"));
            json.BeginArray();
            for (int i : result.files)
                json.String(inputs[i]);
            json.EndArray();
        }
        json.Key(QStringLiteral("seconds"));
        json.Real(result.seconds);
        json.EndObject();
        out << json.Text() << '\n';
        return 0;
    };
}

// The media program running for this one; SIGINT, SIGTERM and SIGHUP are passed on to
// it, so that a recording it makes is stopped and its file finished.
std::atomic<pid_t> g_mediaProgram{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

extern "C" void PassSignalOn(int signal)
{
    if (const pid_t child = g_mediaProgram.load(); child > 0)
        kill(child, signal);
}

// Passes the stop signals on to the media program while it runs. SIGHUP is among them:
// a closed terminal would otherwise end this program and leave the child's result unsaid.
class SignalsPassedOn {
public:
    explicit SignalsPassedOn(pid_t child)
    {
        g_mediaProgram = child;
        m_before = CatchStopSignals(PassSignalOn);
    }
    ~SignalsPassedOn()
    {
        RestoreStopSignals(m_before);
        g_mediaProgram = 0;
    }
    SignalsPassedOn(const SignalsPassedOn&) = delete;
    SignalsPassedOn& operator=(const SignalsPassedOn&) = delete;

private:
    StopSignalActions m_before = {};
};

// The camera and video commands run in the media program beside this one, which
// answers on the same standard output and error with the same exit codes, in the
// language chosen here. It ends with this program: killed, this one can pass nothing
// on, so the child is told by the kernel (a SIGTERM, which finishes a recording).
std::function<int(const QStringList&, QTextStream&, QTextStream&)> InMediaProgram(const QString& name)
{
    return [name](const QStringList& arguments, QTextStream& out, QTextStream& err) {
        out.flush();
        err.flush();
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zelvio-tool-media");
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        const pid_t parent = getpid();
        process.setChildProcessModifier([parent] {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // Ended before the request was made: nobody would stop the child.
            if (getppid() != parent)
                _exit(1);
        });
        process.start(program, QStringList{name, QStringLiteral("--lang"), ToolLanguage()} + arguments);
        if (!process.waitForStarted())
            return ToolError(err, 1, Str::ToolCannotStartProgram, {program, process.errorString()});
        {
            const SignalsPassedOn passedOn(pid_t(process.processId()));
            process.waitForFinished(-1);
        }
        if (process.exitStatus() == QProcess::NormalExit)
            return process.exitCode();
        return ToolError(err, 1, Str::ToolProgramKilled, {QStringLiteral("zelvio-tool-media"), SignalName(process.exitCode())});
    };
}

// A media command on an input file: a pipe or a device is refused here, in the interface
// language, before the media program would wait on it.
std::function<int(const QStringList&, QTextStream&, QTextStream&)> InMediaProgramOnFile(const QString& name)
{
    return [run = InMediaProgram(name)](const QStringList& arguments, QTextStream& out, QTextStream& err) {
        if (!arguments.isEmpty() && !WhyNotARegularFile(arguments[0]).isEmpty())
            return CannotOpen(err, arguments[0]);
        return run(arguments, out, err);
    };
}

const std::map<QString, ToolCommand>& Commands()
{
    static const std::map<QString, ToolCommand> commands = {
        {QStringLiteral("info"),
         {QStringLiteral("info FILE [--lang fr|en]"),
          QStringLiteral("Opens a document (.zelv, .tvi) or an image file as Zelvio opens it and prints\n"
                         "one JSON object: file, kind (-1 image or new, 0 older document, 1 document),\n"
                         "page and image sizes, the scale (with picture, the size of the picture it was\n"
                         "calibrated on, or null), the shapes in drawing order with the text they show\n"
                         "(French unless --lang en), and the counter tallies."),
          1, RunInfo}},
        {QStringLiteral("export"),
         {kExportUsage,
          QStringLiteral("Renders the page of FILE (the image with its margins and every shape) and\n"
                         "writes it as a picture, BMP, JPEG, PNG or TIFF after OUT's extension\n"
                         "(.bmp, .jpg, .jpeg, .png, .tif, .tiff). --scale-bar CORNER draws a scale bar\n"
                         "of a round length (1, 2 or 5 times a power of ten of the scale's unit, the\n"
                         "largest not longer than a fifth of the picture's width) with its label in that\n"
                         "corner of the picture: top-left, top-right, bottom-left or bottom-right. A\n"
                         "document without a scale is refused (exit 2)."),
          -1, RunExport}},
        {QStringLiteral("correct"),
         {kCorrectUsage,
          QStringLiteral("Opens FILE (a document or an image file), corrects its picture as the image\n"
                         "correction pane does with its sliders at S (-100..100, 0 when not given) and\n"
                         "its check boxes, and writes OUT after its extension: .zelv saves the document\n"
                         "with its shapes and the corrected picture as a new version (undoable in Zelvio);\n"
                         ".bmp, .jpg, .jpeg, .png, .tif, .tiff export the page. Brightness S is level\n"
                         "S x 2.55 (-255..255), contrast S, sharpness below 0 blurs with radius -S / 10,\n"
                         "above 0 sharpens with amount S; --grey makes the picture grey, --sketch turns it\n"
                         "into a drawing (8-bit grey)."),
          -1, RunCorrect}},
        {QStringLiteral("convert"),
         {QStringLiteral("convert FILE OUT.zelv"),
          QStringLiteral("Opens FILE (an older .tvi document, a .zelv document or an image file) and\n"
                         "saves it as a Zelvio document, so older documents come out in the current form."),
          2, RunConvert}},
        {QStringLiteral("scales"),
         {QStringLiteral("scales FILE [--lang fr|en]"),
          QStringLiteral("Reads a recent-scales file and prints its scales as a JSON array, in the\n"
                         "file's order of objectives: objective, size, unit, the segment's length\n"
                         "in pixels and picture, the {width, height} of the picture the scale was\n"
                         "calibrated on (null when the file does not give it)."),
          1, RunScales}},
        {QStringLiteral("measure"),
         {QStringLiteral("measure FILE [--lang fr|en]"),
          QStringLiteral("Opens a document (.zelv, .tvi) and prints its measurements as CSV (UTF-8,\n"
                         "comma-separated, RFC 4180 quoting, CR LF line ends), the table that\n"
                         "File > Export measurements... writes. Header n,kind,value,unit,percent,group,text,\n"
                         "perimeter,length,file,width,height,scale,pixels_per_unit,group_name,date;\n"
                         "one line per distance and area in drawing order, then one per counter group\n"
                         "that has dots (kind count, group 1 to 5), then one per rectangle, ellipse,\n"
                         "freehand line and line in drawing order. perimeter and length are in the\n"
                         "scale's unit (pixels without a scale); the other new columns are the file's\n"
                         "name, the picture's size, the scale's objective and pixels per unit, the\n"
                         "group's name from the settings and the file's date (ISO 8601). Numbers use\n"
                         "\".\" and no exponent; text is the label the page shows, in French unless\n"
                         "--lang en; a text that would start as a formula is preceded by '."),
          1, RunMeasure}},
        {QStringLiteral("stack"),
         {kStackUsage,
          QStringLiteral("Fuses a focus series, 2 to 50 pictures of one field taken at different focus,\n"
                         "into one picture sharp all over, as the Library's \"Fuse focus series\" does:\n"
                         "the pictures are lined up on the middle one (the shift and slight scaling that\n"
                         "refocusing brings), and each pixel is taken from the pictures where it is\n"
                         "sharpest. OUT is written after its extension (.bmp, .jpg, .jpeg, .png, .tif,\n"
                         ".tiff). Prints one JSON object: file, width, height, bytes (OUT's size),\n"
                         "pictures and seconds (from the first picture read to OUT written). Exit 1\n"
                         "when a picture cannot be read, is not the size of the first, does not show\n"
                         "the same field as the others (it is named), or OUT cannot be written."),
          -1, SeriesCommand(SeriesKind::FocusStack, QStringLiteral("stack"), kStackUsage)}},
        {QStringLiteral("stitch"),
         {kStitchUsage,
          QStringLiteral("Stitches overlapping fields of one slide (2 to 200 pictures) into a mosaic, as\n"
                         "the Library's \"Stitch mosaic\" does: each field placed by an affine transform\n"
                         "found from the features it shares with the others, exposure evened out and\n"
                         "the seams blended. OUT is written after its extension (.bmp, .jpg, .jpeg,\n"
                         ".png, .tif, .tiff). Prints one JSON object: file, width, height, bytes,\n"
                         "pictures, leftOut (the inputs, as given, that overlap none of the others and\n"
                         "are not in the mosaic) and seconds. Exit 1 when a picture cannot be read,\n"
                         "no two pictures overlap, or OUT cannot be written."),
          -1, SeriesCommand(SeriesKind::Mosaic, QStringLiteral("stitch"), kStitchUsage)}},
        {QStringLiteral("thumbnail"),
         {QString::fromLatin1(kThumbnailUsage), QString::fromLatin1(kThumbnailHelp), 3, RunThumbnail}},
        {QStringLiteral("cameras"),
         {QString::fromUtf16(kCamerasUsage),
          QStringLiteral("Lists the video capture devices as a JSON array: name, link, supported (the\n"
                         "eyepiece camera), formats ({index, width, height, fps, compressed}), offered\n"
                         "(the indexes of the formats the program offers) and default, and controls\n"
                         "({name, min, max, step, default, value, auto}). With no camera the array is\n"
                         "empty and the exit status 0. --synthetic-camera adds the test camera made of\n"
                         "GStreamer's test sources."),
          -1, InMediaProgram(QStringLiteral("cameras"))}},
        {QStringLiteral("snapshot"),
         {QString::fromUtf16(kSnapshotUsage),
          QStringLiteral("Opens the eyepiece camera in format INDEX (else its default) with the picture\n"
                         "controls Zelvio remembers for that camera, waits for a frame taken with them\n"
                         "and writes it at the camera's size as OUT's extension says: JPEG (.jpg, .jpeg,\n"
                         "quality 90), PNG (.png), TIFF (.tif, .tiff) or BMP (.bmp); any other extension\n"
                         "exits with 2. Exit 1 when no camera is connected, the format cannot be shown\n"
                         "or OUT cannot be written."),
          -1, InMediaProgram(QStringLiteral("snapshot"))}},
        {QStringLiteral("record"),
         {QString::fromUtf16(kRecordUsage),
          QStringLiteral("Records S seconds of the eyepiece camera into OUT as the program does: H.264\n"
                         "at 20 000 kbit/s in an ASF file (.wmv or .asf; any other extension exits with\n"
                         "2), the picture fitted within 1920 x 1080, with the picture controls Zelvio\n"
                         "remembers for that camera. The file is written as OUT.part and renamed when it\n"
                         "is complete. SIGINT, SIGTERM or SIGHUP stops the recording early with its\n"
                         "file finished (exit 1, saying how long it lasted)."),
          -1, InMediaProgram(QStringLiteral("record"))}},
        {QStringLiteral("timelapse"),
         {QString::fromUtf16(kTimeLapseUsage),
          QStringLiteral("Takes a picture of the eyepiece camera every S seconds, as the Video menu's\n"
                         "time-lapse does, into a new folder of OUTDIR named after the start\n"
                         "(20270104_101500), numbered 0001.jpg, 0002.jpg ... at the format's size. It\n"
                         "takes N pictures, or one at the start and one at each interval within the\n"
                         "duration. The camera's automatic controls are held at their values meanwhile\n"
                         "and switched back after. Pictures are due at the start plus a whole number\n"
                         "of intervals: a late one never delays the next, and a due time already past\n"
                         "the next one is passed over. A camera pulled out pauses the series until it\n"
                         "comes back. Prints one JSON object: folder, pictures, seconds, late (due\n"
                         "times passed over) and worstLatenessMs. SIGINT, SIGTERM or SIGHUP ends it\n"
                         "early (exit 1, saying how many pictures were kept)."),
          -1, InMediaProgram(QStringLiteral("timelapse"))}},
        {QStringLiteral("probe"),
         {QString::fromUtf16(kProbeUsage),
          QStringLiteral("Opens a video file as the Video page does and prints one JSON object:\n"
                         "duration (seconds), width, height, video (the coded format: h264, wmv2,\n"
                         "mpeg4, mjpeg, ...) and playable. A duration the file's data contradicts (a\n"
                         "damaged header) is replaced by the time its packets span, or null when that\n"
                         "cannot be read. Exit 1 when the file cannot be played or is a still picture\n"
                         "(playable false)."),
          -1, InMediaProgramOnFile(QStringLiteral("probe"))}},
    };
    return commands;
}

void PrintUsage(QTextStream& stream)
{
    stream << "usage: zelvio-tool COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const auto& [name, command] : Commands())
        stream << "  " << command.usage << '\n';
    stream << "\nzelvio-tool COMMAND --help describes a command; zelvio-tool --version (-v) prints the version.\n"
              "Messages follow --lang, else the interface language of Zelvio's settings.\n";
}

} // namespace

int CannotOpenDocument(QTextStream& err, const QString& path)
{
    return ToolError(err, 1, Str::CannotOpenFile, {path}, WhyCannotOpen(path));
}

int RunTool(const QStringList& commandLine, QTextStream& out, QTextStream& err)
{
    QStringList arguments = commandLine;
    if (!TakeToolLanguage(arguments, err))
        return 2;
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h" || arguments[0] == u"help") {
        PrintUsage(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    if (arguments[0] == u"--version" || arguments[0] == u"-v") {
        out << "zelvio-tool " << ProgramVersion() << '\n';
        return 0;
    }
    const QString name = arguments.takeFirst();
    const auto found = Commands().find(name);
    if (found == Commands().end())
        return ToolError(err, 2, name.startsWith(u'-') ? Str::ToolUnknownOption : Str::ToolUnknownCommand, {name});
    const ToolCommand& command = found->second;
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << "usage: zelvio-tool " << command.usage << "\n\n" << command.help << '\n';
        return 0;
    }
    if (command.arguments >= 0 && !CheckArguments(name, command.usage, arguments, command.arguments, err))
        return 2;
    return command.run(arguments, out, err);
}
