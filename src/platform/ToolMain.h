#pragma once
// What the command-line programs do once their application object exists.
#include "app/ToolMessages.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <clocale>

// Runs the commands with numbers written with a point whatever the locale, UTF-8 on
// standard output and error, and the arguments without the program's name. A result
// that could not be written fails the command.
inline int RunToolCommands(int (*run)(const QStringList&, QTextStream&, QTextStream&))
{
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = run(arguments, out, err);
    return FinishToolOutput(out, err, status);
}
