#include "cli/ToolCommands.h"

#include "app/CAlbum.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "cli/JsonWriter.h"
#include "scales/ScalesStore.h"

#include <QFileInfo>
#include <functional>
#include <map>

namespace {

struct ToolCommand {
    QString usage;
    QString help;
    int minArguments;
    std::function<int(const QStringList&, QTextStream&, QTextStream&)> run;
};

// "--lang fr|en" anywhere in the arguments chooses the interface language of
// shown texts; it is removed from the list. False for an unknown language.
bool TakeLanguage(QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--lang"));
    if (at < 0) {
        g_strings = kFrenchStrings;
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
    SetNumberLocale(UiString(55));
    return true;
}

int FileError(QTextStream& err, int slot, const QString& path)
{
    err << FormatText(UiString(slot), {QFileInfo(path).fileName()}) << '\n';
    return 1;
}

int RunScales(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CAlbum album;
    if (!LoadScales(arguments[0], album))
        return FileError(err, 205, arguments[0]);
    JsonWriter json;
    json.BeginArray();
    for (const auto& scale : album.recentScales) {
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

const std::map<QString, ToolCommand>& Commands()
{
    static const std::map<QString, ToolCommand> commands = {
        {QStringLiteral("scales"),
         {QStringLiteral("scales FILE [--lang fr|en]"),
          QStringLiteral("Reads a recent-scales file and prints its scales as a JSON array, in the\n"
                         "file's order of objectives: objective, size, unit and the segment's length\n"
                         "in pixels."),
          1, RunScales}},
    };
    return commands;
}

void PrintUsage(QTextStream& stream)
{
    stream << "usage: zelvio-tool COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const auto& [name, command] : Commands())
        stream << "  " << command.usage << '\n';
    stream << "\nzelvio-tool COMMAND --help describes a command.\n";
}

} // namespace

int RunTool(const QStringList& commandLine, QTextStream& out, QTextStream& err)
{
    QStringList arguments = commandLine;
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h" || arguments[0] == u"help") {
        PrintUsage(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    const auto found = Commands().find(arguments.takeFirst());
    if (found == Commands().end()) {
        PrintUsage(err);
        return 2;
    }
    const ToolCommand& command = found->second;
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << "usage: zelvio-tool " << command.usage << "\n\n" << command.help << '\n';
        return 0;
    }
    if (!TakeLanguage(arguments) || arguments.size() != command.minArguments) {
        err << "usage: zelvio-tool " << command.usage << '\n';
        return 2;
    }
    return command.run(arguments, out, err);
}
