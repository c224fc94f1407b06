#pragma once
#include <QString>
#include <QStringList>

// What the program's command line asks for: `zelvio [FILE]`, `--help`, `--version`,
// `--synthetic-camera`.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString file;    // to open as File > Open would, absolute; empty for none
    QString message; // the help text, the version line or what was wrong, ending in a new line
    bool syntheticCamera = false; // a camera made of test pictures, for trying the Video page without one
};

// The version of the program and its companion, "1.3".
QString ProgramVersion();

// arguments[0] is the program as it was called.
CommandLine ParseCommandLine(const QStringList& arguments);
