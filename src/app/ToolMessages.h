#pragma once
// What zelvio-tool and its media program share on the command line: the language of
// their messages, the one-line refusals, and the check that the result was written.
#include "app/NumberFormat.h"

#include <QStringList>
#include <QTextStream>
#include <array>
#include <csignal>
#include <initializer_list>

// The names a picture may be written under, as refusals list them.
inline constexpr char16_t kPictureExtensions[] = u".bmp, .jpg, .jpeg, .png, .tif, .tiff";

// The usage lines of the camera and video commands, which zelvio-tool lists and the
// media program that runs them quotes in its refusals.
inline constexpr char16_t kCamerasUsage[] = u"cameras [--synthetic-camera]";
inline constexpr char16_t kSnapshotUsage[] = u"snapshot OUT.jpg|.png|.tif|.bmp [--format INDEX] [--synthetic-camera]";
inline constexpr char16_t kRecordUsage[] = u"record OUT.wmv|.asf --seconds S [--format INDEX] [--synthetic-camera]";
inline constexpr char16_t kProbeUsage[] = u"probe FILE";
inline constexpr char16_t kTimeLapseUsage[] =
    u"timelapse OUTDIR --interval S (--count N | --duration S) [--format INDEX] [--synthetic-camera]";

// Takes "--lang fr|en" out of the arguments and installs that language, else the one
// of the program's settings. False, with the refusal written, for any other value.
bool TakeToolLanguage(QStringList& arguments, QTextStream& err);
// The language installed, as --lang names it.
QString ToolLanguage();

// Writes "zelvio-tool: " and the text of the slot filled with args as one line, and
// gives back status.
// A reason, when given, follows the text as a sentence of its own.
int ToolError(QTextStream& err, int status, int slot, std::initializer_list<FormatArg> args = {},
              const QString& reason = QString());

// "SIGTERM" for SIGTERM; the number for a signal without a name.
QString SignalName(int signal);

// The signals that stop a running command: SIGINT, SIGTERM and SIGHUP (its terminal
// closed). Each gets handler unless the program started with it ignored (nohup): that
// choice is its caller's. Gives back what was there, for RestoreStopSignals.
using StopSignalActions = std::array<struct sigaction, 3>;
StopSignalActions CatchStopSignals(void (*handler)(int));
void RestoreStopSignals(const StopSignalActions& actions);

// Flushes the result to its file. When the result could not be written (a full disk,
// a closed pipe) says so and gives 1; otherwise status.
int FinishToolOutput(QTextStream& out, QTextStream& err, int status);
