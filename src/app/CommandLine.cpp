/*
 * Turns the argument list into a CommandLine value and leaves printing and exiting to the caller.
 * The checks run in a fixed order, each returning at once: a parse error, help, version, too many
 * files, and last the normal run. An unknown option therefore wins over --help, while --help with
 * two files still shows the help.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

QString ProgramVersion()
{
    return QStringLiteral(ZELVIO_VERSION);
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Zelvio: live view of the microscope camera, captures, and annotated, measured pictures."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption synthetic(QStringLiteral("synthetic-camera"),
                                       QStringLiteral("Adds a test camera that shows a moving picture, to try the Video page without one."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(synthetic);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A picture or a Zelvio document to open (.zelv, .tvi, .jpg, .png ...)."),
                                 QStringLiteral("[FILE]"));

    const QString program = arguments.isEmpty() ? QStringLiteral("zelvio") : QFileInfo(arguments[0]).fileName();
    CommandLine line;
    // The parser skips the first entry as the program name, so an empty list is given one. parse()
    // reports a failure by its result, where process() would end the program itself.
    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments)) {
        line.action = CommandLine::Action::Error;
        line.message = program + QStringLiteral(": ") + parser.errorText() + u'\n';
        return line;
    }
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        line.message = parser.helpText();
        // Qt names the program after the file it was started from, unknown before the application exists.
        const qsizetype usage = line.message.indexOf(u':');
        // In "Usage: /tmp/a [options] [FILE]" the colon is at 5 and " [options]" at 13, so the 7
        // characters between them give way to a space and the program's file name. If either mark
        // is missing, the text stays as Qt made it.
        const qsizetype options = line.message.indexOf(QStringLiteral(" [options]"));
        if (usage >= 0 && options > usage)
            line.message.replace(usage + 1, options - usage - 1, u' ' + program);
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.message = QStringLiteral("Zelvio ") + ProgramVersion() + u'\n';
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.action = CommandLine::Action::Error;
        line.message = program + QStringLiteral(": one file at a time; got ") + QString::number(files.size())
                       + QStringLiteral(" (") + files.join(QStringLiteral(", ")) + QStringLiteral(")\n");
        return line;
    }
    line.syntheticCamera = parser.isSet(synthetic);
    // Made absolute against the current directory at this moment; whether the file exists is not
    // checked here.
    if (!files.isEmpty())
        line.file = QFileInfo(files[0]).absoluteFilePath();
    return line;
}
