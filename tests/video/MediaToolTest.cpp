// zelvio-tool's camera and video commands, run as a script runs them.
#include "MediaTestSupport.h"
#include "TestSupport.h"

#include "video/CameraMemory.h"
#include "video/MediaTypes.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
struct ToolRun {
    // Stays -1 when the tool did not start or finish, which matches no exit code the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QString ProgramPath(const QString& name = QStringLiteral("zelvio-tool"))
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

void StartTool(QProcess& process, const QStringList& arguments, bool syntheticCamera = false,
               const QString& program = QStringLiteral("zelvio-tool"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZELVIO_SYNTHETIC_CAMERA"));
    // Under the leak checker its report of the suppressions used would be read as the tool's.
    if (environment.contains(QStringLiteral("LSAN_OPTIONS")))
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           environment.value(QStringLiteral("LSAN_OPTIONS")) + QStringLiteral(":print_suppressions=0"));
    process.setProcessEnvironment(environment);
    process.start(ProgramPath(program),
                  syntheticCamera ? arguments + QStringList{QStringLiteral("--synthetic-camera")} : arguments);
}

ToolRun Tool(const QStringList& arguments, bool syntheticCamera = false, const QString& program = QStringLiteral("zelvio-tool"))
{
    QProcess process;
    StartTool(process, arguments, syntheticCamera, program);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The process's parent and whether it has ended (a zombie nobody reaps has), from /proc.
struct ProcessStatus {
    pid_t parent = 0;
    bool ended = true;
};

ProcessStatus StatusOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid ...": the name may hold spaces, the last parenthesis ends it.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2)
        return {};
    return {pid_t(fields[1].toInt()), fields[0] == "Z" || fields[0] == "X"};
}

// The media program zelvio-tool started, once it runs; 0 when none came within the time.
pid_t MediaChildOf(pid_t parent)
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const pid_t pid = pid_t(entry.toInt());
            if (pid <= 0 || StatusOf(pid).parent != parent)
                continue;
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (command.open(QIODevice::ReadOnly) && command.readAll().contains("zelvio-tool-media"))
                return pid;
        }
        QThread::msleep(20);
    }
    return 0;
}

bool EndsWithin(pid_t pid, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!StatusOf(pid).ended) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The mean of the picture's grey levels.
double MeanLevel(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

QByteArray Head(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}
}

TEST(MediaTool, CamerasListsTheSyntheticCameraWithFormatsOfferedAndControls)
{
    const ToolRun run = Tool({QStringLiteral("cameras")}, true);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonArray cameras = QJsonDocument::fromJson(run.out).array();
    // Output that is not JSON parses to an empty array, so it stops here, before cameras[0] is
    // used.
    ASSERT_EQ(cameras.size(), 1);
    const QJsonObject camera = cameras[0].toObject();
    EXPECT_EQ(camera[u"link"].toString(), QStringLiteral("usb#vid_05a3&pid_9530#TEST#synthetic"));
    EXPECT_TRUE(camera[u"supported"].toBool());
    const QJsonObject first = camera[u"formats"].toArray()[0].toObject();
    EXPECT_EQ(first[u"width"].toInt(), 2592);
    EXPECT_EQ(first[u"height"].toInt(), 1944);
    EXPECT_EQ(first[u"fps"].toDouble(), 15);
    EXPECT_TRUE(first[u"compressed"].toBool());
    EXPECT_EQ(camera[u"offered"].toArray().size(), 7);
    // The default must be one of the formats offered, or a user could not pick it again.
    EXPECT_TRUE(camera[u"offered"].toArray().contains(camera[u"default"]));
    // The loop would pass without checking anything if the list of controls were empty. This flag
    // demands at least one control, a white balance that can be set to automatic.
    bool whiteBalance = false;
    for (const QJsonValue& control : camera[u"controls"].toArray()) {
        const QJsonObject object = control.toObject();
        EXPECT_LE(object[u"min"].toInt(), object[u"value"].toInt());
        EXPECT_LE(object[u"value"].toInt(), object[u"max"].toInt());
        whiteBalance |= object[u"name"].toString() == u"white balance" && object[u"auto"].toBool();
    }
    EXPECT_TRUE(whiteBalance);
    // Without the test camera this machine has no camera at all.
    const ToolRun none = Tool({QStringLiteral("cameras")});
    // Finding no camera is a valid answer for this command: exit code 0 and an empty list. A
    // snapshot without a camera fails with 1, as the last test shows.
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(none.out).array().size(), 0);
}

TEST(MediaTool, SnapshotRecordAndProbe)
{
    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("still.jpg"));
    ToolRun run = Tool({QStringLiteral("snapshot"), still, QStringLiteral("--format"), QStringLiteral("7")}, true);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(QImageReader(still).size(), QSize(640, 480));

    const QString clip = dir.filePath(QStringLiteral("clip.wmv"));
    run = Tool({QStringLiteral("record"), clip, QStringLiteral("--seconds"), QStringLiteral("2"), QStringLiteral("--format"),
                QStringLiteral("7")},
               true);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    run = Tool({QStringLiteral("probe"), clip});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject probe = QJsonDocument::fromJson(run.out).object();
    EXPECT_NEAR(probe[u"duration"].toDouble(), 2.0, 0.3);
    EXPECT_EQ(probe[u"width"].toInt(), 640);
    EXPECT_EQ(probe[u"height"].toInt(), 480);
    EXPECT_EQ(probe[u"video"].toString(), QStringLiteral("h264"));
    EXPECT_TRUE(probe[u"playable"].toBool());

    // A damaged header announcing far more than the file holds: the packets tell the truth.
    ASSERT_TRUE(DamageAsfPlayDuration(clip));
    run = Tool({QStringLiteral("probe"), clip});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_NEAR(QJsonDocument::fromJson(run.out).object()[u"duration"].toDouble(), 2.0, 0.3) << run.out.constData();
}

// OUT's extension chooses the format, written by the program's own encoders: nothing
// but the exit status comes back, not even a library's warning.
TEST(MediaTool, SnapshotWritesTheFormatItsNameSays)
{
    QTemporaryDir dir;
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("still.jpg"), QByteArray("\xff\xd8\xff", 3)},
        {QStringLiteral("still.JPEG"), QByteArray("\xff\xd8\xff", 3)},
        {QStringLiteral("still.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {QStringLiteral("still.tif"), QByteArray("II*\0", 4)},
        {QStringLiteral("still.bmp"), QByteArray("BM")},
    };
    for (const auto& [name, magic] : cases) {
        const QString path = dir.filePath(name);
        const QByteArray before = TestSupport::ExifStamp(QDateTime::currentDateTime());
        const ToolRun run = Tool({QStringLiteral("snapshot"), path, QStringLiteral("--format"), QStringLiteral("7")}, true);
        const QByteArray after = TestSupport::ExifStamp(QDateTime::currentDateTime());
        ASSERT_EQ(run.exitCode, 0) << name.toStdString() << ": " << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.isEmpty()) << name.toStdString() << ": " << run.err.constData();
        EXPECT_EQ(Head(path, int(magic.size())), magic) << name.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(640, 480)) << name.toStdString();
        // The camera, the time and the size, as in the program's own captures; BMP has no place for them.
        std::map<int, QByteArray> tags = TestSupport::ReadExif(path);
        if (magic == "BM") {
            EXPECT_TRUE(tags.empty());
            continue;
        }
        EXPECT_EQ(tags.count(-1), 0u) << name.toStdString() << ": " << tags[-1].constData();
        EXPECT_EQ(tags[0x010F], "Torvane") << name.toStdString();
        EXPECT_EQ(tags[0x0110], "Synthetic camera") << name.toStdString();
        EXPECT_GE(tags[0x0132], before) << name.toStdString();
        EXPECT_LE(tags[0x0132], after) << name.toStdString();
        EXPECT_EQ(tags[0xA002], "640") << name.toStdString();
        EXPECT_EQ(tags[0xA003], "480") << name.toStdString();
        EXPECT_EQ(tags[0x011A], "96/1") << name.toStdString();
    }
}

// Remembered picture controls are written before the frame that is kept.
TEST(MediaTool, SnapshotAppliesTheRememberedControls)
{
    QTemporaryDir dir;
    const auto snapshot = [&](const QString& name) {
        const QString path = dir.filePath(name);
        const ToolRun run = Tool({QStringLiteral("snapshot"), path, QStringLiteral("--format"), QStringLiteral("7")}, true);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        return MeanLevel(QImage(path));
    };
    CameraMemory memory(SyntheticCamera::Link());
    memory.Forget();
    const double plain = snapshot(QStringLiteral("plain.png"));
    memory.StoreControl(kBrightness, {64, false});
    const double brighter = snapshot(QStringLiteral("bright.png"));
    memory.Forget();
    EXPECT_GT(brighter, plain + 30) << plain << " then " << brighter;
}

TEST(MediaTool, ProbeTellsVideosFromStillPictures)
{
    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("still.png"));
    ASSERT_EQ(Tool({QStringLiteral("snapshot"), still, QStringLiteral("--format"), QStringLiteral("7")}, true).exitCode, 0);
    ToolRun run = Tool({QStringLiteral("probe"), still, QStringLiteral("--lang"), QStringLiteral("en")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QJsonDocument::fromJson(run.out).object()[u"playable"].toBool(true)) << run.out.constData();
    EXPECT_EQ(run.err, "zelvio-tool: " + still.toUtf8() + " is a still picture, not a video\n");

    const QString mjpeg = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(MakeTestVideo(mjpeg, 320, 240, 15, 30, QStringLiteral("jpegenc ! avimux")));
    run = Tool({QStringLiteral("probe"), mjpeg});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject probe = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(probe[u"video"].toString(), QStringLiteral("mjpeg"));
    EXPECT_TRUE(probe[u"playable"].toBool());
    EXPECT_NEAR(probe[u"duration"].toDouble(), 2.0, 0.1);
}

// A result that does not reach its file is a failure, said on standard error.
TEST(MediaTool, AResultThatCannotBeWrittenFails)
{
    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("still.png"));
    const QString document = dir.filePath(QStringLiteral("doc.zelv"));
    ASSERT_EQ(Tool({QStringLiteral("snapshot"), still, QStringLiteral("--format"), QStringLiteral("7")}, true).exitCode, 0);
    ASSERT_EQ(Tool({QStringLiteral("convert"), still, document}).exitCode, 0);
    const std::pair<QStringList, QString> cases[] = {
        {{QStringLiteral("measure"), document}, QStringLiteral("zelvio-tool")},
        {{QStringLiteral("-v")}, QStringLiteral("zelvio-tool")},
        {{QStringLiteral("cameras"), QStringLiteral("--synthetic-camera")}, QStringLiteral("zelvio-tool")},
        {{QStringLiteral("-v")}, QStringLiteral("zelvio-tool-media")},
    };
    for (const auto& [arguments, program] : cases) {
        const QString line = program + u' ' + arguments.join(u' ');
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        StartTool(process, arguments + QStringList{QStringLiteral("--lang"), QStringLiteral("en")}, false, program);
        ASSERT_TRUE(process.waitForFinished(60000)) << line.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << line.toStdString();
        EXPECT_EQ(process.readAllStandardError(), "zelvio-tool: cannot write to standard output: No space left on device\n")
            << line.toStdString();
    }
    // Written where it can be, the same result succeeds.
    const ToolRun written = Tool({QStringLiteral("measure"), document});
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_TRUE(written.out.startsWith("n,kind,value"));
    const ToolRun version = Tool({QStringLiteral("-v")}, false, QStringLiteral("zelvio-tool-media"));
    EXPECT_EQ(version.out, "zelvio-tool-media 1.3\n");
}

// zelvio-tool stopped by a signal: passed on (SIGTERM, SIGHUP), sent to the whole group
// as a closing terminal does, or felt by the child as its parent's death (SIGKILL), it
// stops the recording with its file finished, and no recorder is left holding the camera.
// Started under nohup, the closing terminal changes nothing.
TEST(MediaTool, ARecordingKilledByItsProcessIdEndsWithItsFileFinished)
{
    struct Case {
        const char* what;
        int signal;
        bool toGroup;
        bool hangUpIgnored;
        QByteArray stoppedBy;  // the signal the message names; empty for none
    };
    const Case cases[] = {
        {"terminated", SIGTERM, false, false, "SIGTERM"},
        {"hung up", SIGHUP, false, false, "SIGHUP"},
        {"terminal closed", SIGHUP, true, false, "SIGHUP"},
        {"terminal closed under nohup, then terminated", SIGHUP, true, true, "SIGTERM"},
        {"killed", SIGKILL, false, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QTemporaryDir dir;
        const QString clip = dir.filePath(QStringLiteral("clip.wmv"));
        const QString part = clip + QStringLiteral(".part");
        QProcess process;
        // A group of its own, as a shell gives a job; what is ignored at the start stays
        // ignored through exec.
        process.setChildProcessModifier([ignore = test.hangUpIgnored] {
            setpgid(0, 0);
            if (ignore)
                signal(SIGHUP, SIG_IGN);
        });
        // Far longer than the test waits for its end.
        StartTool(process, {QStringLiteral("record"), clip, QStringLiteral("--seconds"), QStringLiteral("300"),
                            QStringLiteral("--format"), QStringLiteral("7"), QStringLiteral("--lang"), QStringLiteral("en")},
                  true);
        ASSERT_TRUE(process.waitForStarted());
        const pid_t parent = pid_t(process.processId());
        const pid_t child = MediaChildOf(parent);
        ASSERT_GT(child, 0);
        // Recording: the part file holds frames (more than it held, when given).
        const auto waitForFrames = [&](qint64 bytes) {
            const QDeadlineTimer deadline(30000);
            while (QFileInfo(part).size() < bytes && !deadline.hasExpired())
                QThread::msleep(20);
            return QFileInfo(part).size() >= bytes;
        };
        ASSERT_TRUE(waitForFrames(2000000)) << "the recording did not start";
        ASSERT_EQ(kill(test.toGroup ? -parent : parent, test.signal), 0);
        if (test.hangUpIgnored) {
            EXPECT_TRUE(waitForFrames(QFileInfo(part).size() + 2000000)) << "the recording stopped";
            ASSERT_EQ(kill(parent, SIGTERM), 0);
        }
        ASSERT_TRUE(process.waitForFinished(30000));
        if (!test.stoppedBy.isEmpty()) {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 1);
            const QByteArray err = process.readAllStandardError();
            EXPECT_TRUE(err.startsWith("zelvio-tool: stopped by " + test.stoppedBy + " after "))
                << err.constData();
            EXPECT_TRUE(err.endsWith(clip.toUtf8() + " is complete\n")) << err.constData();
        }
        if (!EndsWithin(child, 30000)) {
            ADD_FAILURE() << "the media program outlived zelvio-tool";
            kill(child, SIGKILL);
            continue;
        }
        EXPECT_FALSE(QFile::exists(part));
        const ToolRun probe = Tool({QStringLiteral("probe"), clip});
        ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
        EXPECT_GT(QJsonDocument::fromJson(probe.out).object()[u"duration"].toDouble(), 0.3) << probe.out.constData();
    }
}

// A media program that dies by a signal is said so, naming the signal.
TEST(MediaTool, AMediaProgramKilledIsReported)
{
    QTemporaryDir dir;
    QProcess process;
    StartTool(process, {QStringLiteral("record"), dir.filePath(QStringLiteral("clip.wmv")), QStringLiteral("--seconds"),
                        QStringLiteral("30"), QStringLiteral("--format"), QStringLiteral("7"), QStringLiteral("--lang"),
                        QStringLiteral("fr")},
              true);
    ASSERT_TRUE(process.waitForStarted());
    const pid_t child = MediaChildOf(pid_t(process.processId()));
    ASSERT_GT(child, 0);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError(), "zelvio-tool: zelvio-tool-media a été arrêté par le signal SIGKILL\n");
}

// Every refusal is one line naming the argument and why, in the language asked; bad
// arguments exit with 2 before the camera is looked for, failures on the input with 1.
TEST(MediaTool, FailuresAndBadArguments)
{
    QTemporaryDir dir;
    const QString notVideo = dir.filePath(QStringLiteral("notes.wmv"));
    QFile file(notVideo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    struct Case {
        QStringList arguments;
        bool synthetic;
        int exitCode;
        QString message;  // a part of the one line on standard error
    };
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    const QString missing = dir.filePath(QStringLiteral("missing/out.jpg"));
    const QString en = QStringLiteral("--lang"), english = QStringLiteral("en");
    const Case cases[] = {
        {{QStringLiteral("snapshot"), out}, false, 1, QStringLiteral("n'est pas connectée")},  // no camera
        {{QStringLiteral("snapshot"), out, en, english}, false, 1, QStringLiteral("is not connected")},
        {{QStringLiteral("probe"), notVideo}, false, 1, QStringLiteral("impossible de lire ") + notVideo},
        {{QStringLiteral("snapshot"), missing}, true, 1, missing},
        {{QStringLiteral("snapshot"), out, QStringLiteral("--format"), QStringLiteral("10")}, true, 1,
         QStringLiteral("--format 10 : la caméra n'a pas ce format (ses formats vont de 0 à 9)")},  // last is 9
        {{QStringLiteral("snapshot"), out, QStringLiteral("--format"), QStringLiteral("-1")}, true, 2,
         QStringLiteral("--format attend un numéro de format (un nombre entier, 0 ou plus), et non '-1'")},
        {{QStringLiteral("snapshot"), out, QStringLiteral("--format"), QStringLiteral("x"), en, english}, true, 2,
         QStringLiteral("--format takes a format index (a whole number, 0 or more), not 'x'")},
        {{QStringLiteral("snapshot"), out, QStringLiteral("--frame"), QStringLiteral("1")}, true, 2,
         QStringLiteral("option inconnue '--frame'")},
        {{QStringLiteral("snapshot"), dir.filePath(QStringLiteral("out.gif")), en, english}, true, 2,
         QStringLiteral("out.gif: unsupported extension (expected .bmp, .jpg, .jpeg, .png, .tif, .tiff)")},
        {{QStringLiteral("record"), dir.filePath(QStringLiteral("out.mp4")), QStringLiteral("--seconds"), QStringLiteral("1")},
         true, 2, QStringLiteral("out.mp4 : extension non prise en charge (attendu : .wmv, .asf)")},
        {{QStringLiteral("record"), dir.filePath(QStringLiteral("out.wmv"))}, true, 2,
         QStringLiteral("--seconds demande une valeur")},
        {{QStringLiteral("record"), dir.filePath(QStringLiteral("out.wmv")), QStringLiteral("--seconds"), QStringLiteral("0"),
          en, english},
         true, 2, QStringLiteral("--seconds takes a number of seconds above 0, not '0'")},
        {{QStringLiteral("record"), dir.filePath(QStringLiteral("out.wmv")), QStringLiteral("--seconds"), QStringLiteral("inf")},
         true, 2, QStringLiteral("'inf'")},
        {{QStringLiteral("timelapse"), dir.path(), QStringLiteral("--count"), QStringLiteral("3")}, true, 2,
         QStringLiteral("--interval demande une valeur")},
        {{QStringLiteral("timelapse"), dir.path(), QStringLiteral("--interval"), QStringLiteral("1")}, true, 2,
         QStringLiteral("timelapse : donnez --count N ou --duration S")},  // neither
        {{QStringLiteral("timelapse"), dir.path(), QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--count"),
          QStringLiteral("3"), QStringLiteral("--duration"), QStringLiteral("5"), en, english},
         true, 2, QStringLiteral("timelapse: give --count N or --duration S, one of the two")},  // both
        {{QStringLiteral("timelapse"), dir.path(), QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--count"),
          QStringLiteral("0")},
         true, 2, QStringLiteral("--count attend un nombre entier d'images, 1 ou plus, et non '0'")},
        {{QStringLiteral("timelapse"), notVideo, QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--count"),
          QStringLiteral("1")},
         true, 1, notVideo + QStringLiteral(" n'est pas un dossier")},
        {{QStringLiteral("probe")}, false, 2, QStringLiteral("probe : il manque un argument (usage : zelvio-tool probe FILE)")},
        {{QStringLiteral("probe"), notVideo, notVideo}, false, 2, QStringLiteral("un argument de trop, '") + notVideo},
        {{QStringLiteral("cameras"), en, QStringLiteral("de")}, false, 2, QStringLiteral("--lang attend fr ou en, et non 'de'")},
    };
    for (const Case& c : cases) {
        const std::string line = c.arguments.join(u' ').toStdString();
        const ToolRun run = Tool(c.arguments, c.synthetic);
        EXPECT_EQ(run.exitCode, c.exitCode) << line << ": " << run.err.constData();
        const QString err = QString::fromUtf8(run.err);
        EXPECT_TRUE(err.startsWith(u"zelvio-tool: ") && err.contains(c.message)) << line << ": " << run.err.constData();
        EXPECT_EQ(err.count(u'\n'), 1) << line << ": " << run.err.constData();
        if (c.arguments[0] != u"probe") {
            EXPECT_TRUE(run.out.isEmpty()) << line;
        }
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("out.*")}).isEmpty());
}

TEST(MediaTool, TimeLapseWritesItsSeriesIntoAFolderOfItsOwn)
{
    QTemporaryDir dir;
    // 0.5 s at 0.2 s: pictures at 0, 0.2 and 0.4 s.
    const ToolRun run = Tool({QStringLiteral("timelapse"), dir.path(), QStringLiteral("--interval"), QStringLiteral("0.2"),
                              QStringLiteral("--duration"), QStringLiteral("0.5"), QStringLiteral("--format"),
                              QStringLiteral("7")},
                             true);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    const QString folder = result[u"folder"].toString();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}$")).match(QFileInfo(folder).fileName()).hasMatch()) << folder.toStdString();
    const int pictures = result[u"pictures"].toInt();
    EXPECT_EQ(pictures + result[u"late"].toInt(), 3);
    EXPECT_GE(pictures, 2);
    QStringList expected;
    for (int i = 1; i <= pictures; ++i)
        expected << QStringLiteral("%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(QImageReader(QDir(folder).filePath(expected.value(0))).size(), QSize(640, 480));
    EXPECT_GE(result[u"seconds"].toDouble(), 0.4);
    EXPECT_TRUE(result.contains(u"worstLatenessMs"));
}

TEST(MediaTool, RecordWritesNamesThatLookLikeProtocolsAsFiles)
{
    // Relative, as typed in a shell: "pipe:1" once wrote the video to standard output.
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    std::vector<ToolRun> runs;
    for (const QString& name : {QStringLiteral("pipe:1.wmv"), QStringLiteral("12:30.wmv")})
        runs.push_back(Tool({QStringLiteral("record"), name, QStringLiteral("--seconds"), QStringLiteral("1"),
                             QStringLiteral("--format"), QStringLiteral("7")},
                            true));
    QDir::setCurrent(before);
    for (const ToolRun& run : runs) {
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.size() << " bytes on standard output";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("12:30.wmv"), QStringLiteral("pipe:1.wmv")}));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("pipe:1.wmv"))).size(), 10000);
}
