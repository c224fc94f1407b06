// MediaPlayer as the program has it: without the engine linked in, the engine comes
// from the module beside the program, loaded by Create().
#include "video/CameraControl.h"
#include "video/CameraMemory.h"
#include "video/EventPump.h"
#include "video/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString BinDir()
{
    // The engine module and the program itself are looked for beside the test's own executable.
    return QCoreApplication::applicationDirPath();
}

// Whether a thread of the process has a name that starts with `prefix`.
bool HasThread(qint64 pid, const QString& prefix)
{
    // Linux lists each thread as a folder under task, with its name in comm. The name is cut to 15
    // characters, so "videotestsrc0:src" reads "videotestsrc0:s"; hence the comparison by prefix.
    // A thread that ends during the walk cannot be opened and is passed over.
    for (const QFileInfo& task : QDir(u"/proc/%1/task"_s.arg(pid)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + u"/comm"_s);
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(prefix.toLocal8Bit()))
            return true;
    }
    return false;
}

// Whether the process maps a file whose name holds `name`.
bool Maps(qint64 pid, const QString& name)
{
    // Searches the whole text, so a caller puts a slash before the name to tie it to the start of
    // a file name. A process that has gone gives false.
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(name);
}

void ExpectNothingOpen(MediaPlayer& player)
{
    EXPECT_EQ(player.Session().Mode(), PlayerMode::None);
    EXPECT_EQ(player.Session().State(), PlayerState::Idle);
    EXPECT_TRUE(player.Capture().Devices().empty());
    EXPECT_EQ(player.FindSupportedCamera(), -1);
    EXPECT_TRUE(player.Capture().Formats().empty());
    EXPECT_TRUE(player.Capture().CameraProperties().empty());
    EXPECT_EQ(player.Capture().OpenControlsOf(0), nullptr);
    EXPECT_TRUE(player.Session().LatestVideoFrame().IsNull());
    EXPECT_TRUE(player.LatestFrame().isNull());
    EXPECT_FALSE(player.GetNativeVideoSize().has_value());
    EXPECT_EQ(player.Session().FrameSerial(), 0u);
    EXPECT_EQ(player.File().GetDuration(), 0);
    EXPECT_FALSE(player.File().CanSeek());
    EXPECT_EQ(player.Capture().CurrentDeviceIndex(), -1);
    EXPECT_TRUE(player.Capture().CurrentDeviceLink().isEmpty());
    qint32 value = 7;
    bool automatic = true;
    EXPECT_FALSE(player.Capture().GetCameraProperty(0, value, automatic));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(automatic);
}

TEST(MediaModule, BeforeCreateNothingIsOpenAndEveryActionFails)
{
    MediaPlayer player;
    int notifications = 0;
    for (const MediaPlayerSignal& told : kMediaPlayerSignals)
        QObject::connect(&player, told.signal, [&] { ++notifications; });
    EXPECT_FALSE(player.IsCreated());
    ExpectNothingOpen(player);

    const QTemporaryDir folder;
    const QString snapshot = folder.filePath(u"shot.jpg"_s);
    EXPECT_FALSE(player.Camera().StartPreview(0, 0));
    EXPECT_FALSE(player.Camera().StartRecording(0, 0, folder.filePath(u"clip.wmv"_s)));
    EXPECT_FALSE(player.Camera().StopRecording());
    EXPECT_FALSE(player.PlayFile(folder.filePath(u"clip.wmv"_s)));
    EXPECT_FALSE(player.Session().StartAt(0));
    EXPECT_FALSE(player.File().TogglePlayPause());
    EXPECT_FALSE(player.Capture().EnumerateFormats(0));
    EXPECT_FALSE(player.Capture().SetCameraProperty(0, 1, false));
    EXPECT_FALSE(player.SaveSnapshot(snapshot));
    EXPECT_FALSE(QFile::exists(snapshot));
    player.Session().Pause();
    player.Session().Resume();
    player.Session().Stop();
    player.File().ScrubTo(1);
    player.HandleEvents();
    EXPECT_FALSE(player.Session().Close());
    player.Destroy();
    ExpectNothingOpen(player);
    EXPECT_EQ(notifications, 0);
}

TEST(MediaModule, AModuleThatCannotBeLoadedFailsCreateNamingTheFile)
{
    const QTemporaryDir folder;
    QFile text(folder.filePath(u"libzelvio_gst.so"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", folder.filePath(u"missing/libzelvio_gst.so"_s)},
        {"not a library", text.fileName()},
        // A real module, but another one: it has no engine entry point.
        {"without the entry point", BinDir() + u"/libzelvio_libav.so"_s},
    };
    for (const auto& c : cases) {
        MediaPlayer::SetEngineModulePath(c.path);
        MediaPlayer player;
        EXPECT_FALSE(player.Create()) << c.what;
        EXPECT_FALSE(player.IsCreated()) << c.what;
        EXPECT_TRUE(player.LastErrorText().contains(c.path)) << c.what << ": " << player.LastErrorText().toStdString();
        ExpectNothingOpen(player);
        EXPECT_FALSE(player.Camera().StartPreview(0, 0)) << c.what;
    }
    MediaPlayer::SetEngineModulePath(QString());
    EXPECT_FALSE(Maps(QCoreApplication::applicationPid(), u"libzelvio_gst.so"_s));
}

// The module beside the program runs the synthetic camera, applies what the program
// remembers of the camera and records through the program's writer.
TEST(MediaModule, TheModuleBesideTheProgramPreviewsAndRecordsTheSyntheticCamera)
{
    MediaPlayer player;
    ASSERT_TRUE(player.Create(true)) << player.LastErrorText().toStdString();
    EXPECT_TRUE(Maps(QCoreApplication::applicationPid(), u"/libzelvio_gst.so"_s));
    const int camera = player.FindSupportedCamera();
    ASSERT_GE(camera, 0);

    // A remembered manual brightness is put back when the camera opens.
    CameraMemory(player.Capture().Devices()[size_t(camera)].link).StoreControl(kBrightness, {42, false});
    const int format = player.FormatToOpen(camera);
    ASSERT_TRUE(player.Camera().StartPreview(camera, format)) << player.LastErrorText().toStdString();
    ASSERT_TRUE(PumpEventsUntil(
        [&] { return player.Session().State() == PlayerState::Started && !player.Session().LatestVideoFrame().IsNull(); }));
    EXPECT_EQ(player.Session().Mode(), PlayerMode::Preview);
    EXPECT_EQ(player.GetNativeVideoSize(), QSize(int(player.Capture().Formats()[size_t(format)].width),
                                                 int(player.Capture().Formats()[size_t(format)].height)));
    const std::vector<CameraProperty>& properties = player.Capture().CameraProperties();
    const auto brightness = std::find_if(properties.begin(), properties.end(),
                                         [](const CameraProperty& p) { return p.number == kBrightness; });
    ASSERT_NE(brightness, properties.end());
    qint32 value = 0;
    bool automatic = true;
    ASSERT_TRUE(player.Capture().GetCameraProperty(int(brightness - properties.begin()), value, automatic));
    EXPECT_EQ(value, 42);

    const QTemporaryDir folder;
    const QString clip = folder.filePath(u"clip.wmv"_s);
    ASSERT_TRUE(player.Camera().StartRecording(camera, format, clip)) << player.LastErrorText().toStdString();
    const quint64 serial = player.Session().FrameSerial();
    ASSERT_TRUE(PumpEventsUntil([&] { return player.Session().FrameSerial() >= serial + 10; }));
    EXPECT_TRUE(player.Camera().StopRecording());
    ASSERT_TRUE(PumpEventsUntil([&] { return !player.Camera().IsRecordingEnding(); }, 10000));
    EXPECT_GT(player.Camera().LastRecordingOutcome().frames, 0);
    EXPECT_TRUE(QFileInfo(clip).size() > 0);
    player.Destroy();
}

// The program itself starts the engine from the module once its window is up.
TEST(MediaModule, TheProgramLoadsTheEngineAfterItsWindowIsUp)
{
    // A home of its own keeps the program from reading or changing the user's settings, and the
    // offscreen platform lets it run without a display.
    const QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    // The environment is a copy of the test's own, so an inherited value has to be taken out.
    env.remove(u"ZELVIO_QUIT_AFTER_FIRST_PAINT"_s);
    program.setProcessEnvironment(env);
    program.start(BinDir() + u"/zelvio"_s, {u"--synthetic-camera"_s});
    ASSERT_TRUE(program.waitForStarted());
    // Noted while the program runs, since QProcess gives 0 once it has ended.
    const qint64 pid = program.processId();
    // GStreamer names a streaming thread after its element: the synthetic camera's
    // source streams once the program has started its preview.
    const bool previewing = PumpEventsUntil(
        [&] {
            // A program that ends early stops the wait at once instead of using up the minute.
            // `previewing` is then true as well, which is why `running` is checked beside it.
            return program.state() != QProcess::Running
                   || (Maps(pid, u"/libzelvio_gst.so"_s) && Maps(pid, u"libgstreamer-1.0"_s) && HasThread(pid, u"videotestsrc"_s));
        },
        60000);
    // Read before the kill, which would make the answer false in any case.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    // Waits for the end, so that the process is gone before its home folder is removed.
    program.waitForFinished();
    EXPECT_TRUE(previewing && running) << program.readAllStandardError().toStdString();
}

} // namespace
