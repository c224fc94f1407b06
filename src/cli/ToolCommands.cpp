#include "cli/ToolCommands.h"

#include "cli/ThumbnailCommand.h"

#include "app/CAlbum.h"
#include "app/CommandLine.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "platform/JsonWriter.h"
#include "document/CDoc.h"
#include "document/DocumentFiles.h"
#include "document/MeasurementsCsv.h"
#include "document/EffectParams.h"
#include "scales/RecentScales.h"
#include "scales/ScalesStore.h"
#include "shapes/CScale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <map>

namespace {

struct ToolCommand {
    QString usage;
    QString help;
    int minArguments;
    int maxArguments; // options past the fixed arguments, checked by the command
    std::function<int(const QStringList&, QTextStream&, QTextStream&)> run;
};

// "--lang fr|en" anywhere in the arguments chooses the interface language of
// shown texts, else the one the program's settings choose; it is removed from the
// list. False for an unknown language.
bool TakeLanguage(QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--lang"));
    if (at < 0) {
        g_strings = CAlbum::StoredLanguage() == 1 ? kEnglishStrings : kFrenchStrings;
    } else {
        const QString language = arguments.value(at + 1);
        if (language == u"fr")
            g_strings = kFrenchStrings;
        else if (language == u"en")
            g_strings = kEnglishStrings;
        else
            return false;
        arguments.remove(at, 2);
    }
    SetNumberLocale(UiString(Str::LocaleName));
    return true;
}

int FileError(QTextStream& err, int slot, const QString& path)
{
    err << FormatText(UiString(slot), {QFileInfo(path).fileName()}) << '\n';
    return 1;
}

int RunScales(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    RecentScales recent{QString()};
    if (!LoadScales(arguments[0], recent))
        return FileError(err, Str::CannotOpenFile, arguments[0]);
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
    json.EndObject();
}

int RunInfo(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return FileError(err, Str::CannotOpenFile, arguments[0]);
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

int RunExport(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return FileError(err, Str::CannotOpenFile, arguments[0]);
    const QString mimeType = ExportMimeTypeForPath(arguments[1]);
    if (mimeType.isEmpty() || !ExportPage(doc, arguments[1], mimeType))
        return FileError(err, Str::CannotSaveFile, arguments[1]);
    return 0;
}

int RunConvert(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    // A document under a picture's name would open nowhere.
    if (!arguments[1].endsWith(QStringLiteral(".zelv"), Qt::CaseInsensitive)) {
        err << "zelvio-tool: convert writes a Zelvio document: " << arguments[1] << " does not end in .zelv\n";
        return 2;
    }
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return FileError(err, Str::CannotOpenFile, arguments[0]);
    if (!doc.Write(arguments[1]))
        return FileError(err, Str::CannotSaveFile, arguments[1]);
    return 0;
}

int RunMeasure(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]))
        return FileError(err, Str::CannotOpenFile, arguments[0]);
    out << MeasurementsCsv(doc);
    return 0;
}

const QString kCorrectUsage = QStringLiteral(
    "correct FILE OUT [--brightness S] [--contrast S] [--sharpness S] [--grey] [--sketch]");

// The correction options as the pane's controls; false for an unknown option or a slider
// value that is not a whole number in -100..100.
bool TakeCorrections(const QStringList& options, CorrectionControls& controls)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& option = options[i];
        if (option == u"--grey") {
            controls.grey = true;
            continue;
        }
        if (option == u"--sketch") {
            controls.sketch = true;
            continue;
        }
        int* slider = option == u"--brightness" ? &controls.brightness
                      : option == u"--contrast" ? &controls.contrast
                      : option == u"--sharpness" ? &controls.sharpness
                                                 : nullptr;
        if (!slider || i + 1 >= options.size())
            return false;
        bool ok = false;
        const int value = options[++i].toInt(&ok);
        if (!ok || value < -100 || value > 100)
            return false;
        *slider = value;
    }
    return true;
}

int RunCorrect(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    CorrectionControls controls;
    const QString& target = arguments[1];
    const bool document = QFileInfo(target).suffix().compare(u"zelv", Qt::CaseInsensitive) == 0;
    const QString mimeType = document ? QString() : ExportMimeTypeForPath(target);
    if (!TakeCorrections(arguments.mid(2), controls) || (!document && mimeType.isEmpty())) {
        err << "usage: zelvio-tool " << kCorrectUsage << '\n';
        return 2;
    }
    CDoc doc;
    if (!OpenIntoDocument(doc, arguments[0]) || !doc.CurrentImage())
        return FileError(err, Str::CannotOpenFile, arguments[0]);
    doc.ApplyCorrections(RecordFromControls(controls));
    if (document ? !doc.Write(target) : !ExportPage(doc, target, mimeType))
        return FileError(err, Str::CannotSaveFile, target);
    return 0;
}

// The camera and video commands run in the media program beside this one, which
// answers on the same standard output and error with the same exit codes.
std::function<int(const QStringList&, QTextStream&, QTextStream&)> InMediaProgram(const QString& name)
{
    return [name](const QStringList& arguments, QTextStream& out, QTextStream& err) {
        out.flush();
        err.flush();
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zelvio-tool-media");
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, QStringList{name} + arguments);
        if (!process.waitForStarted()) {
            err << "zelvio-tool: cannot start " << program << ": " << process.errorString() << '\n';
            return 1;
        }
        process.waitForFinished(-1);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
    };
}

const std::map<QString, ToolCommand>& Commands()
{
    static const std::map<QString, ToolCommand> commands = {
        {QStringLiteral("info"),
         {QStringLiteral("info FILE [--lang fr|en]"),
          QStringLiteral("Opens a document (.zelv, .tvi) or an image file as Zelvio opens it and prints\n"
                         "one JSON object: file, kind (-1 image or new, 0 older document, 1 document),\n"
                         "page and image sizes, the scale, the shapes in drawing order with the text\n"
                         "they show (French unless --lang en), and the counter tallies."),
          1, 1, RunInfo}},
        {QStringLiteral("export"),
         {QStringLiteral("export FILE OUT [--lang fr|en]"),
          QStringLiteral("Renders the page of FILE (the image with its margins and every shape) and\n"
                         "writes it as a picture, BMP, JPEG, PNG or TIFF after OUT's extension\n"
                         "(.bmp, .jpg, .jpeg, .png, .tif, .tiff)."),
          2, 2, RunExport}},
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
          2, 10, RunCorrect}},
        {QStringLiteral("convert"),
         {QStringLiteral("convert FILE OUT.zelv"),
          QStringLiteral("Opens FILE (an older .tvi document, a .zelv document or an image file) and\n"
                         "saves it as a Zelvio document, so older documents come out in the current form."),
          2, 2, RunConvert}},
        {QStringLiteral("scales"),
         {QStringLiteral("scales FILE [--lang fr|en]"),
          QStringLiteral("Reads a recent-scales file and prints its scales as a JSON array, in the\n"
                         "file's order of objectives: objective, size, unit and the segment's length\n"
                         "in pixels."),
          1, 1, RunScales}},
        {QStringLiteral("measure"),
         {QStringLiteral("measure FILE [--lang fr|en]"),
          QStringLiteral("Opens a document (.zelv, .tvi) and prints its measurements as CSV (UTF-8,\n"
                         "comma-separated, RFC 4180 quoting, CR LF line ends), the table that\n"
                         "File > Export measurements... writes. Header n,kind,value,unit,percent,group,text;\n"
                         "one line per distance and area in drawing order, then one per counter group\n"
                         "that has dots (kind count, group 1 to 5). value uses \".\" as decimal separator;\n"
                         "text is the label the page shows, in French unless --lang en."),
          1, 1, RunMeasure}},
        {QStringLiteral("thumbnail"),
         {QString::fromLatin1(kThumbnailUsage), QString::fromLatin1(kThumbnailHelp), 3, 3, RunThumbnail}},
        {QStringLiteral("cameras"),
         {QStringLiteral("cameras [--synthetic-camera]"),
          QStringLiteral("Lists the video capture devices as a JSON array: name, link, supported (the\n"
                         "eyepiece camera), formats ({index, width, height, fps, compressed}), offered\n"
                         "(the indexes of the formats the program offers) and default, and controls\n"
                         "({name, min, max, step, default, value, auto}). --synthetic-camera adds the\n"
                         "test camera made of GStreamer's test sources."),
          0, 1, InMediaProgram(QStringLiteral("cameras"))}},
        {QStringLiteral("snapshot"),
         {QStringLiteral("snapshot OUT.jpg [--format INDEX] [--synthetic-camera]"),
          QStringLiteral("Opens the eyepiece camera in format INDEX (else its default), waits for a\n"
                         "frame and writes it as a JPEG file at the camera's size, with the picture\n"
                         "controls Zelvio remembers for that camera. Exit 1 when no camera is connected,\n"
                         "the format cannot be shown or OUT cannot be written."),
          1, 4, InMediaProgram(QStringLiteral("snapshot"))}},
        {QStringLiteral("record"),
         {QStringLiteral("record OUT.wmv --seconds S [--format INDEX] [--synthetic-camera]"),
          QStringLiteral("Records S seconds of the eyepiece camera into OUT as the program does: H.264\n"
                         "at 20 000 kbit/s in an ASF (.wmv) file, the picture fitted within 1920 x 1080,\n"
                         "with the picture controls Zelvio remembers for that camera.\n"
                         "The file is written as OUT.part and renamed when it is complete."),
          1, 6, InMediaProgram(QStringLiteral("record"))}},
        {QStringLiteral("probe"),
         {QStringLiteral("probe FILE"),
          QStringLiteral("Opens a video file as the Video page does and prints one JSON object:\n"
                         "duration (seconds), width, height, video (the coded format: h264, wmv2,\n"
                         "mpeg4, ...) and playable. Exit 1 when the file cannot be played."),
          1, 1, InMediaProgram(QStringLiteral("probe"))}},
    };
    return commands;
}

void PrintUsage(QTextStream& stream)
{
    stream << "usage: zelvio-tool COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const auto& [name, command] : Commands())
        stream << "  " << command.usage << '\n';
    stream << "\nzelvio-tool COMMAND --help describes a command; zelvio-tool --version prints the version.\n"
              "Messages follow --lang, else the interface language of Zelvio's settings.\n";
}

} // namespace

int RunTool(const QStringList& commandLine, QTextStream& out, QTextStream& err)
{
    QStringList arguments = commandLine;
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h" || arguments[0] == u"help") {
        PrintUsage(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    if (arguments[0] == u"--version") {
        out << "zelvio-tool " << ProgramVersion() << '\n';
        return 0;
    }
    const QString name = arguments.takeFirst();
    const auto found = Commands().find(name);
    if (found == Commands().end()) {
        err << "zelvio-tool: unknown command '" << name << "'\n\n";
        PrintUsage(err);
        return 2;
    }
    const ToolCommand& command = found->second;
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << "usage: zelvio-tool " << command.usage << "\n\n" << command.help << '\n';
        return 0;
    }
    // Commands with options of their own (correct) check and name them themselves.
    if (command.maxArguments == command.minArguments)
        for (const QString& argument : arguments)
            if (argument.startsWith(u'-') && argument.size() > 1 && argument != u"--lang") {
                err << "zelvio-tool: unknown option '" << argument << "'\n";
                err << "usage: zelvio-tool " << command.usage << '\n';
                return 2;
            }
    if (!TakeLanguage(arguments) || arguments.size() < command.minArguments
        || arguments.size() > command.maxArguments) {
        err << "usage: zelvio-tool " << command.usage << '\n';
        return 2;
    }
    return command.run(arguments, out, err);
}
