#include "video/gst/MediaToolCommands.h"

#include "platform/JsonWriter.h"
#include "platform/RegularFile.h"
#include "video/CameraControl.h"
#include "video/EventPump.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <functional>
#include <map>

namespace {

constexpr int kFirstFrameWaitMs = 10000;

struct Options {
    QStringList positional;
    int format = -1;
    double seconds = -1;
    bool synthetic = false;
};

// Parses what every media command takes; false (with the culprit named) for an
// unknown option or a bad value.
bool ParseOptions(const QStringList& arguments, Options& options, QTextStream& err)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--synthetic-camera") {
            options.synthetic = true;
        } else if (argument == u"--format" || argument == u"--seconds") {
            bool ok = false;
            const QString value = arguments.value(i + 1);
            if (argument == u"--format")
                options.format = value.toInt(&ok);
            else
                options.seconds = value.toDouble(&ok);
            if (!ok || (argument == u"--format" ? options.format < 0 : !(options.seconds > 0))) {
                err << "zelvio-tool: bad value for " << argument << ": '" << value << "'\n";
                return false;
            }
            ++i;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            err << "zelvio-tool: unknown option '" << argument << "'\n";
            return false;
        } else {
            options.positional << argument;
        }
    }
    return true;
}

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

QString PropertyName(qint32 number)
{
    static const char* const names[kCameraPropertyCount] = {
        "brightness", "contrast", "hue", "saturation", "sharpness",
        "gamma", "colour enable", "white balance", "backlight compensation", "gain"};
    return number >= 0 && number < kCameraPropertyCount ? QString::fromLatin1(names[number]) : QString();
}

void WriteControls(JsonWriter& json, CameraControl* control)
{
    json.BeginArray();
    if (control)
        for (const CameraProperty& property : control->ReadRanges()) {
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

int RunCameras(const Options& options, MediaPlayer& player, QTextStream& out, QTextStream&)
{
    JsonWriter json;
    json.BeginArray();
    const std::vector<CaptureDevice> devices = player.Devices();
    for (int i = 0; i < int(devices.size()); ++i) {
        const bool supported = FindSupportedCamera({devices[i]}) >= 0;
        player.EnumerateFormats(i);
        const OfferedFormats offered = OfferFormats(player.Formats(), supported);
        json.BeginObject();
        json.Key(QStringLiteral("name"));
        json.String(devices[i].name);
        json.Key(QStringLiteral("link"));
        json.String(devices[i].link);
        json.Key(QStringLiteral("supported"));
        json.Bool(supported);
        json.Key(QStringLiteral("formats"));
        WriteFormats(json, player.Formats());
        json.Key(QStringLiteral("offered"));
        json.BeginArray();
        for (int index : offered.indexes)
            json.Integer(index);
        json.EndArray();
        json.Key(QStringLiteral("default"));
        json.Integer(offered.defaultIndex);
        json.Key(QStringLiteral("controls"));
        WriteControls(json, player.OpenControlsOf(i).get());
        json.EndObject();
    }
    json.EndArray();
    out << json.Text() << '\n';
    return 0;
}

// The supported camera and the format asked for (else its default); -1 with the
// reason said when there is none.
int PickCamera(const Options& options, MediaPlayer& player, int& format, QTextStream& err)
{
    const int device = player.FindSupportedCamera();
    if (device < 0) {
        err << "zelvio-tool: the eyepiece camera is not connected to this computer\n";
        return -1;
    }
    player.EnumerateFormats(device);
    format = options.format >= 0 ? options.format : player.GetOfferedFormats().defaultIndex;
    if (format < 0 || format >= int(player.Formats().size())) {
        err << "zelvio-tool: the camera has no format " << options.format << '\n';
        return -1;
    }
    return device;
}

int RunSnapshot(const Options& options, MediaPlayer& player, QTextStream&, QTextStream& err)
{
    int format = -1;
    const int device = PickCamera(options, player, format, err);
    if (device < 0)
        return 1;
    if (!player.StartPreview(device, format)
        || !PumpEventsUntil([&] { return !player.LatestVideoFrame().IsNull(); }, kFirstFrameWaitMs)) {
        err << "zelvio-tool: cannot preview video: " << player.LastErrorText() << '\n';
        return 1;
    }
    if (!player.SaveSnapshot(options.positional[0])) {
        err << "zelvio-tool: cannot write " << options.positional[0] << '\n';
        return 1;
    }
    return 0;
}

int RunRecord(const Options& options, MediaPlayer& player, QTextStream&, QTextStream& err)
{
    if (options.seconds <= 0) {
        err << "zelvio-tool: record needs --seconds S\n";
        return 2;
    }
    int format = -1;
    const int device = PickCamera(options, player, format, err);
    if (device < 0)
        return 1;
    if (!player.StartRecording(device, format, options.positional[0])) {
        err << "zelvio-tool: cannot capture video to " << options.positional[0] << '\n';
        return 1;
    }
    const bool cut = PumpEventsUntil([&] { return player.Mode() != PlayerMode::Recording; }, int(options.seconds * 1000));
    if (cut || !player.StopRecording()) {
        err << "zelvio-tool: the recording stopped early: " << player.LastErrorText() << '\n';
        return 1;
    }
    return 0;
}

int RunProbe(const Options& options, MediaPlayer& player, QTextStream& out, QTextStream& err)
{
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink"));
    // A pipe or a device under a video's name would keep the player waiting for good.
    const bool playable = NatureOf(options.positional[0]) == FileNature::Regular && player.PlayFile(options.positional[0])
                          && PumpEventsUntil([&] { return player.State() != PlayerState::Idle && !player.LatestVideoFrame().IsNull(); },
                                       kFirstFrameWaitMs);
    const QSize size = player.GetNativeVideoSize().value_or(QSize(0, 0));
    JsonWriter json;
    json.BeginObject();
    json.Key(QStringLiteral("duration"));
    json.Real(playable ? player.GetDuration() : 0);
    json.Key(QStringLiteral("width"));
    json.Integer(size.width());
    json.Key(QStringLiteral("height"));
    json.Integer(size.height());
    json.Key(QStringLiteral("video"));
    json.String(player.VideoCodec());
    json.Key(QStringLiteral("playable"));
    json.Bool(playable);
    json.EndObject();
    out << json.Text() << '\n';
    if (!playable)
        err << "zelvio-tool: cannot play " << options.positional[0] << '\n';
    return playable ? 0 : 1;
}

} // namespace

int RunMediaTool(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    struct Command {
        int positional;
        std::function<int(const Options&, MediaPlayer&, QTextStream&, QTextStream&)> run;
    };
    static const std::map<QString, Command> commands = {
        {QStringLiteral("cameras"), {0, RunCameras}},
        {QStringLiteral("snapshot"), {1, RunSnapshot}},
        {QStringLiteral("record"), {1, RunRecord}},
        {QStringLiteral("probe"), {1, RunProbe}},
    };
    const auto found = arguments.isEmpty() ? commands.end() : commands.find(arguments[0]);
    Options options;
    if (found == commands.end() || !ParseOptions(arguments.mid(1), options, err))
        return 2;
    if (options.positional.size() != found->second.positional) {
        err << "zelvio-tool: wrong number of arguments for " << arguments[0] << '\n';
        return 2;
    }
    if (options.synthetic || SyntheticCamera::Requested(0, nullptr))
        SyntheticCamera::Enable();
    MediaPlayer player;
    if (!player.Create()) {
        err << "zelvio-tool: the media framework cannot start\n";
        return 1;
    }
    const int result = found->second.run(options, player, out, err);
    player.Destroy();
    return result;
}
