#pragma once
// What the command-line programs do once their application object exists.
#include "platform/RegularFile.h"
#include "app/ToolMessages.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <clocale>

// Runs the commands with numbers written with a point whatever the locale, UTF-8 on
// standard output and error, and the arguments without the program's name. argv is
// the one the application object left. A result that could not be written fails the
// command.
inline int RunToolCommands(int argc, char** argv, int (*run)(const QStringList&, QTextStream&, QTextStream&))
{
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList arguments = QCoreApplication::arguments();
    // Qt replaces the bytes of an argument that is not UTF-8: a file of that name could
    // not be read, and a result would be written under another name.
    for (int i = 1; i < argc && i < arguments.size(); ++i)
        if (!NameSurvivesDecoding(QByteArray(argv[i]))) {
            err << "zelvio-tool: argument " << i << " (" << arguments[i]
                << ") is not UTF-8 text; zelvio-tool cannot handle such file names\n";
            return 2;
        }
    arguments.removeFirst();
    const int status = run(arguments, out, err);
    return FinishToolOutput(out, err, status);
}
