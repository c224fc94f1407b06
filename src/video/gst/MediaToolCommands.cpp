#include "video/gst/MediaToolCommands.h"

#include "app/CommandLine.h"
#include "app/Strings.h"
#include "app/ToolMessages.h"
#include "document/DocumentFiles.h"
#include "platform/JsonWriter.h"
#include "platform/RegularFile.h"
#include "video/CameraControl.h"
#include "video/EventPump.h"
#include "video/MediaPlayer.h"
#include "video/RecordingReport.h"
#include "video/TimeLapse.h"
#include "video/gst/FileDuration.h"
#include "video/gst/GstMediaEngine.h"
#include "video/gst/GstSupport.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <gst/base/gsttypefindhelper.h>
#include <map>

namespace {

constexpr int kFirstFrameWaitMs = 10000;
// Frames that may have left the sensor before the remembered controls were written.
constexpr int kFramesInFlight = 4;
// SIGINT, SIGTERM and SIGHUP (passed on by zelvio-tool, sent by the kernel when it ends,
// or to the whole group when the terminal closes) ask the command to stop: a recording
// is finished, the other commands give up. The handler only notes the signal; the event
// pump looks at it on each of its few-millisecond rounds.
volatile std::sig_atomic_t g_stopSignal = 0;

void NoteStopSignal(int signal)
{
    g_stopSignal = signal;
}

bool StopAsked()
{
    return g_stopSignal != 0;
}

int Interrupted(QTextStream& err)
{
    return ToolError(err, 1, Str::ToolInterrupted, {SignalName(g_stopSignal)});
}

// Runs events until the condition holds or a stop is asked; false when time ran out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return PumpEventsUntil([&] { return StopAsked() || condition(); }, timeoutMs);
}

struct Options {
    QStringList positional;
    int format = -1;
    double seconds = -1;
    double interval = -1;
    double duration = -1;
    int count = -1;
    bool synthetic = false;
};

// Parses what every media command takes; false, with the culprit named, for an
// unknown option or a bad value.
bool ParseOptions(const QStringList& arguments, Options& options, QTextStream& err)
{
    enum class Kind { Index, Count, Seconds };
    struct Valued {
        const char16_t* name;
        Kind kind;
        int* whole;
        double* real;
    };
    const Valued valued[] = {
        {u"--format", Kind::Index, &options.format, nullptr},
        {u"--count", Kind::Count, &options.count, nullptr},
        {u"--seconds", Kind::Seconds, nullptr, &options.seconds},
        {u"--interval", Kind::Seconds, nullptr, &options.interval},
        {u"--duration", Kind::Seconds, nullptr, &options.duration},
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto option = std::find_if(std::begin(valued), std::end(valued),
                                         [&](const Valued& candidate) { return argument == candidate.name; });
        if (argument == u"--synthetic-camera") {
            options.synthetic = true;
        } else if (option != std::end(valued)) {
            const QString expected = UiString(option->kind == Kind::Index   ? Str::ToolFormatValue
                                              : option->kind == Kind::Count ? Str::ToolCountValue
                                                                            : Str::ToolSecondsValue);
            if (i + 1 >= arguments.size()) {
                ToolError(err, 2, Str::ToolMissingValue, {argument, expected});
                return false;
            }
            const QString& value = arguments[++i];
            bool ok = false;
            if (option->whole) {
                *option->whole = value.toInt(&ok);
                ok = ok && *option->whole >= (option->kind == Kind::Count ? 1 : 0);
            } else {
                *option->real = value.toDouble(&ok);
                ok = ok && *option->real > 0 && std::isfinite(*option->real);
            }
            if (!ok) {
                ToolError(err, 2, Str::ToolBadValue, {argument, expected, value});
                return false;
            }
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            ToolError(err, 2, Str::ToolUnknownOption, {argument});
            return false;
        } else {
            options.positional << argument;
        }
    }
    return true;
}

// The index written here is the position in the player's format list, the same number that
// --format takes.
void WriteFormats(JsonWriter& json, const std::vector<VideoFormat>& formats)
{
    json.BeginArray();
    for (size_t i = 0; i < formats.size(); ++i) {
        json.BeginObject();
        json.Key(QStringLiteral("index"));
        json.Integer(qint64(i));
        json.Key(QStringLiteral("width"));
        json.Integer(formats[i].width);
        json.Key(QStringLiteral("height"));
        json.Integer(formats[i].height);
        json.Key(QStringLiteral("fps"));
        json.Real(formats[i].fps);
        json.Key(QStringLiteral("compressed"));
        json.Bool(formats[i].compressed);
        json.EndObject();
    }
    json.EndArray();
}

// The table is ordered by property number, so a change in the numbering must be made here too. A
// number outside it gives an empty name.
QString PropertyName(qint32 number)
{
    static const char* const names[kCameraPropertyCount] = {
        "brightness", "contrast", "hue", "saturation", "sharpness",
        "gamma", "colour enable", "white balance", "backlight compensation", "gain"};
    return number >= 0 && number < kCameraPropertyCount ? QString::fromLatin1(names[number]) : QString();
}

// A null control, from a camera whose controls cannot be opened, produces an empty array, so the
// key is still present in the output.
void WriteControls(JsonWriter& json, CameraControl* control)
{
    json.BeginArray();
    if (control)
        for (const CameraProperty& property : control->ReadRanges()) {
            // Preset because the result of Get is ignored: a failed read must not print an
            // indeterminate value.
            qint32 value = 0;
            bool automatic = false;
            control->Get(property.number, value, automatic);
            json.BeginObject();
            json.Key(QStringLiteral("name"));
            json.String(PropertyName(property.number));
            json.Key(QStringLiteral("min"));
            json.Integer(property.minimum);
            json.Key(QStringLiteral("max"));
            json.Integer(property.maximum);
            json.Key(QStringLiteral("step"));
            json.Integer(property.step);
            json.Key(QStringLiteral("default"));
            json.Integer(property.defaultValue);
            json.Key(QStringLiteral("value"));
            json.Integer(value);
            json.Key(QStringLiteral("auto"));
            json.Bool(property.autoSupported && automatic);
            json.EndObject();
        }
    json.EndArray();
}

int RunCameras(const Options&, MediaPlayer& player, QTextStream& out, QTextStream&)
{
    JsonWriter json;
    json.BeginArray();
    const std::vector<CaptureDevice> devices = player.Capture().Devices();
    for (int i = 0; i < int(devices.size()); ++i) {
        const bool supported = IsSupportedCamera(devices[i]);
        player.Capture().EnumerateFormats(i);
        const OfferedFormats offered = OfferFormats(player.Capture().Formats(), supported);
        json.BeginObject();
        json.Key(QStringLiteral("name"));
        json.String(devices[i].name);
        json.Key(QStringLiteral("link"));
        json.String(devices[i].link);
        json.Key(QStringLiteral("supported"));
        json.Bool(supported);
        json.Key(QStringLiteral("formats"));
        WriteFormats(json, player.Capture().Formats());
        json.Key(QStringLiteral("offered"));
        json.BeginArray();
        for (int index : offered.indexes)
            json.Integer(index);
        json.EndArray();
        json.Key(QStringLiteral("default"));
        json.Integer(offered.defaultIndex);
        json.Key(QStringLiteral("controls"));
        WriteControls(json, player.Capture().OpenControlsOf(i).get());
        json.EndObject();
    }
    json.EndArray();
    out << json.Text() << '\n';
    return 0;
}

// Shows the supported camera in the format asked for (else its default) as the program
// shows it. Its remembered picture controls are written when the pipeline prerolls, so
// the wait goes on until the stream plays and frames taken after the writes arrive.
// 0 with the device and format, else the exit status with the reason written.
int OpenCamera(const Options& options, MediaPlayer& player, int& device, int& format, QTextStream& err)
{
    device = player.FindSupportedCamera();
    if (device < 0)
        return ToolError(err, 1, Str::CameraNotConnected);
    player.Capture().EnumerateFormats(device);
    const int count = int(player.Capture().Formats().size());
    format = options.format >= 0 ? options.format : player.GetOfferedFormats().defaultIndex;
    if (format < 0 || format >= count)
        return ToolError(err, 1, Str::ToolNoSuchFormat, {options.format, count - 1});
    quint64 settled = 0;
    // A session that fails to start is closed: its mode goes back to None.
    const bool shown = player.Camera().StartPreview(device, format) && PumpUntil([&] {
        if (player.Session().State() != PlayerState::Started)
            return player.Session().Mode() == PlayerMode::None;
        if (settled == 0)
            settled = player.Session().FrameSerial() + kFramesInFlight;
        return player.Session().FrameSerial() >= settled && !player.Session().LatestVideoFrame().IsNull();
    }, kFirstFrameWaitMs) && player.Session().Mode() != PlayerMode::None;
    if (StopAsked())
        return Interrupted(err);
    if (!shown)
        return ToolError(err, 1, Str::ToolCannotShowCamera, {player.LastErrorText()});
    return 0;
}

int RunSnapshot(const Options& options, MediaPlayer& player, QTextStream&, QTextStream& err)
{
    int device = -1, format = -1;
    if (const int status = OpenCamera(options, player, device, format, err))
        return status;
    if (!player.SaveSnapshot(options.positional[0]))
        return ToolError(err, 1, Str::CannotSaveFile, {options.positional[0]});
    return 0;
}

int RunRecord(const Options& options, MediaPlayer& player, QTextStream&, QTextStream& err)
{
    const QString& path = options.positional[0];
    int device = -1, format = -1;
    if (const int status = OpenCamera(options, player, device, format, err))
        return status;
    // Added to the running preview, so the recording starts with the remembered controls.
    if (!player.Camera().StartRecording(device, format, path))
        return ToolError(err, 1, Str::ToolCannotRecord, {path, player.LastErrorText()});
    QElapsedTimer clock;
    clock.start();
    const double limitMs = options.seconds * 1000;
    PumpUntil([&] { return player.Session().Mode() != PlayerMode::Recording || clock.elapsed() >= limitMs; }, INT_MAX);
    const double seconds = std::round(clock.elapsed() / 100.0) / 10;
    // A recording that ended by itself (a full disk, the camera pulled out) is ending already.
    if (player.Session().Mode() == PlayerMode::Recording)
        player.Camera().StopRecording();
    // Its file is finished even when a signal asked to stop; the engine gives a stuck one up.
    PumpEventsUntil([&] { return !player.Camera().IsRecordingEnding(); }, INT_MAX);
    const RecordingOutcome outcome = player.Camera().LastRecordingOutcome();
    switch (outcome.end) {
    case RecordingEnd::NothingRecorded:
        return ToolError(err, 1, Str::NothingRecorded, {}, UiString(Str::NoPictureArrived));
    case RecordingEnd::CutShort:
        return ToolError(err, 1, Str::RecordingCutShort, {},
                         WhyRecordingWasCut(outcome, QFileInfo(path).absolutePath()) + u' ' + WhatRecordingKept(outcome));
    case RecordingEnd::Saved:
        break;
    }
    if (StopAsked())
        return ToolError(err, 1, Str::ToolRecordingInterrupted, {SignalName(g_stopSignal), seconds, path});
    // The name was free when the recording started; another file took it meanwhile.
    if (QFileInfo(outcome.path) != QFileInfo(path))
        return ToolError(err, 1, Str::ToolRecordedElsewhere, {outcome.path, path});
    return 0;
}

// Takes a series of pictures into a folder of OUTDIR named after the start, as the
// Video menu's time-lapse does.
int RunTimeLapse(const Options& options, MediaPlayer& player, QTextStream& out, QTextStream& err)
{
    const QString& parent = options.positional[0];
    if (QFileInfo(parent).exists() && !QFileInfo(parent).isDir())
        return ToolError(err, 1, Str::NotAFolder, {parent});
    if (!QDir().mkpath(parent))
        return ToolError(err, 1, Str::CannotCreateLibraryFolder, {parent});
    int device = -1, format = -1;
    if (const int status = OpenCamera(options, player, device, format, err))
        return status;
    const QString folder = CreateTimeLapseFolder(parent, QDateTime::currentDateTime());
    if (folder.isEmpty())
        return ToolError(err, 1, Str::CannotCreateLibraryFolder, {parent});
    const int count = options.count > 0 ? options.count : TimeLapseSchedule::CountFor(options.interval, options.duration);
    TimeLapse lapse(player);
    QObject::connect(&lapse, &TimeLapse::Progress, [&] {
        if (lapse.IsPaused())
            err << "zelvio-tool: " << UiString(Str::TimeLapseCameraLost) << Qt::endl;
    });
    if (!lapse.Start(folder, options.interval, count))
        return ToolError(err, 1, Str::ToolCannotShowCamera, {player.LastErrorText()});
    PumpUntil([&] { return !lapse.IsRunning(); }, INT_MAX);
    lapse.Stop();
    const double seconds = std::round(lapse.ElapsedSeconds() * 10) / 10;
    if (!lapse.FailedPath().isEmpty())
        return ToolError(err, 1, Str::CannotSaveFile, {lapse.FailedPath()});
    if (StopAsked())
        return ToolError(err, 1, Str::ToolTimeLapseInterrupted, {SignalName(g_stopSignal), lapse.Written(), folder});
    const std::vector<qint64>& lateness = lapse.LatenessMs();
    JsonWriter json;
    json.BeginObject();
    json.Key(QStringLiteral("folder"));
    json.String(folder);
    json.Key(QStringLiteral("pictures"));
    json.Integer(lapse.Written());
    json.Key(QStringLiteral("seconds"));
    json.Real(seconds);
    json.Key(QStringLiteral("late"));
    json.Integer(lapse.Skipped());
    json.Key(QStringLiteral("worstLatenessMs"));
    json.Integer(lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end()));
    json.EndObject();
    out << json.Text() << '\n';
    return 0;
}

// Whether the file is a still picture (PNG, JPEG, TIFF ...) rather than a video, by the
// type GStreamer finds in its first bytes.
bool IsStillPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64 * 1024);
    if (head.isEmpty())
        return false;
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    const GstMiniRef<GstCaps> caps(gst_type_find_helper_for_data(
        nullptr, reinterpret_cast<const guint8*>(head.constData()), gsize(head.size()), &probability));
    return caps && !gst_caps_is_empty(caps.get())
           && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps.get(), 0)), "image/");
}

int RunProbe(const Options& options, MediaPlayer& player, QTextStream& out, QTextStream& err)
{
    const QString& path = options.positional[0];
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink"));
    // A pipe or a device under a video's name would keep the player waiting for good.
    const bool regular = NatureOf(path) == FileNature::Regular;
    const bool still = regular && IsStillPicture(path);
    const bool opened = regular && player.PlayFile(path)
                        && PumpUntil([&] {
                               return player.Session().Mode() == PlayerMode::None
                                      || (player.Session().State() != PlayerState::Idle && !player.Session().LatestVideoFrame().IsNull());
                           }, kFirstFrameWaitMs)
                        && player.Session().Mode() != PlayerMode::None;
    if (StopAsked())
        return Interrupted(err);
    const bool playable = opened && !still;
    // The answer waits for a damaged header's file to be read, as the window does not.
    const double duration = playable ? CheckedDuration(path, GstMediaEngine::Of(player).HeaderDuration()) : 0.0;
    const QSize size = player.GetNativeVideoSize().value_or(QSize(0, 0));
    JsonWriter json;
    json.BeginObject();
    json.Key(QStringLiteral("duration"));
    if (duration >= 0)
        json.Real(duration);
    else
        json.Null();
    json.Key(QStringLiteral("width"));
    json.Integer(size.width());
    json.Key(QStringLiteral("height"));
    json.Integer(size.height());
    json.Key(QStringLiteral("video"));
    json.String(player.File().VideoCodec());
    json.Key(QStringLiteral("playable"));
    json.Bool(playable);
    json.EndObject();
    out << json.Text() << '\n';
    if (still)
        return ToolError(err, 1, Str::ToolStillPicture, {path});
    if (!playable)
        return ToolError(err, 1, Str::ToolCannotPlay, {path});
    return 0;
}

struct Command {
    qsizetype positional;
    const char16_t* usage;
    // Refuses what only the command knows to be wrong (the name of what it writes)
    // before the media framework starts: the exit status, 0 when all is well.
    std::function<int(const Options&, QTextStream&)> check;
    std::function<int(const Options&, MediaPlayer&, QTextStream&, QTextStream&)> run;
};

int CheckNothing(const Options&, QTextStream&)
{
    return 0;
}

int CheckSnapshot(const Options& options, QTextStream& err)
{
    if (ExportMimeTypeForPath(options.positional[0]).isEmpty())
        return ToolError(err, 2, Str::ToolWrongExtension, {options.positional[0], kPictureExtensions});
    return 0;
}

int CheckRecord(const Options& options, QTextStream& err)
{
    // The recording is ASF whatever its name, so the name must say so.
    const QString suffix = QFileInfo(options.positional[0]).suffix().toLower();
    if (suffix != u"wmv" && suffix != u"asf")
        return ToolError(err, 2, Str::ToolWrongExtension, {options.positional[0], QStringLiteral(".wmv, .asf")});
    if (options.seconds <= 0)
        return ToolError(err, 2, Str::ToolMissingValue, {QStringLiteral("--seconds"), UiString(Str::ToolSecondsValue)});
    return 0;
}

int CheckTimeLapse(const Options& options, QTextStream& err)
{
    if (options.interval <= 0)
        return ToolError(err, 2, Str::ToolMissingValue, {QStringLiteral("--interval"), UiString(Str::ToolSecondsValue)});
    if ((options.count > 0) == (options.duration > 0))
        return ToolError(err, 2, Str::ToolCountOrDuration, {QStringLiteral("timelapse"), QString::fromUtf16(kTimeLapseUsage)});
    return 0;
}

const std::map<QString, Command>& Commands()
{
    static const std::map<QString, Command> commands = {
        {QStringLiteral("cameras"), {0, kCamerasUsage, CheckNothing, RunCameras}},
        {QStringLiteral("snapshot"), {1, kSnapshotUsage, CheckSnapshot, RunSnapshot}},
        {QStringLiteral("record"), {1, kRecordUsage, CheckRecord, RunRecord}},
        {QStringLiteral("probe"), {1, kProbeUsage, CheckNothing, RunProbe}},
        {QStringLiteral("timelapse"), {1, kTimeLapseUsage, CheckTimeLapse, RunTimeLapse}},
    };
    return commands;
}

void PrintUsage(QTextStream& stream)
{
    stream << "usage: zelvio-tool-media COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const auto& [name, command] : Commands())
        stream << "  " << QString::fromUtf16(command.usage) << '\n';
    stream << "\nzelvio-tool runs this program for its camera and video commands; zelvio-tool COMMAND --help\n"
              "describes them. zelvio-tool-media --version (-v) prints the version.\n";
}

} // namespace

int RunMediaTool(const QStringList& commandLine, QTextStream& out, QTextStream& err)
{
    CatchStopSignals(NoteStopSignal);
    QStringList arguments = commandLine;
    if (!TakeToolLanguage(arguments, err))
        return 2;
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h") {
        PrintUsage(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    if (arguments[0] == u"--version" || arguments[0] == u"-v") {
        out << "zelvio-tool-media " << ProgramVersion() << '\n';
        return 0;
    }
    const QString name = arguments.takeFirst();
    const auto found = Commands().find(name);
    if (found == Commands().end())
        return ToolError(err, 2, name.startsWith(u'-') ? Str::ToolUnknownOption : Str::ToolUnknownCommand, {name});
    const Command& command = found->second;
    Options options;
    if (!ParseOptions(arguments, options, err))
        return 2;
    const QString usage = QString::fromUtf16(command.usage);
    if (options.positional.size() < command.positional)
        return ToolError(err, 2, Str::ToolMissingArgument, {name, usage});
    if (options.positional.size() > command.positional)
        return ToolError(err, 2, Str::ToolExtraArgument, {name, options.positional[command.positional], usage});
    if (const int status = command.check(options, err))
        return status;
    if (options.synthetic || SyntheticCamera::Requested(0, nullptr))
        SyntheticCamera::Enable();
    MediaPlayer player;
    if (!player.Create())
        return ToolError(err, 1, Str::ToolMediaCannotStart, {player.LastErrorText()});
    const int result = StopAsked() ? Interrupted(err) : command.run(options, player, out, err);
    player.Destroy();
    return result;
}
