// zelvio-tool's camera and video commands, run as a script runs them.
#include "MediaTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun Tool(const QStringList& arguments, bool syntheticCamera = false)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZELVIO_SYNTHETIC_CAMERA"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelvio-tool"),
                  syntheticCamera ? arguments + QStringList{QStringLiteral("--synthetic-camera")} : arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
}

TEST(MediaTool, CamerasListsTheSyntheticCameraWithFormatsOfferedAndControls)
{
    const ToolRun run = Tool({QStringLiteral("cameras")}, true);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonArray cameras = QJsonDocument::fromJson(run.out).array();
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
    EXPECT_TRUE(camera[u"offered"].toArray().contains(camera[u"default"]));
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
}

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
    };
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    const Case cases[] = {
        {{QStringLiteral("snapshot"), out}, false, 1},  // no camera
        {{QStringLiteral("probe"), notVideo}, false, 1},
        {{QStringLiteral("snapshot"), dir.filePath(QStringLiteral("missing/out.jpg"))}, true, 1},
        {{QStringLiteral("snapshot"), out, QStringLiteral("--format"), QStringLiteral("10")}, true, 1},  // last is 9
        {{QStringLiteral("snapshot"), out, QStringLiteral("--format"), QStringLiteral("-1")}, true, 2},
        {{QStringLiteral("snapshot"), out, QStringLiteral("--frame"), QStringLiteral("1")}, true, 2},
        {{QStringLiteral("record"), out}, true, 2},  // no --seconds
        {{QStringLiteral("record"), out, QStringLiteral("--seconds"), QStringLiteral("0")}, true, 2},
        {{QStringLiteral("probe")}, false, 2},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.arguments, c.synthetic);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString() << ": " << run.err.constData();
        EXPECT_FALSE(run.err.isEmpty());
        if (c.arguments[0] == u"snapshot") {
            EXPECT_TRUE(run.out.isEmpty());
        }
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(MediaTool, RecordWritesNamesThatLookLikeProtocolsAsFiles)
{
    // Relative, as typed in a shell: "pipe:1" once wrote the video to standard output.
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    std::vector<ToolRun> runs;
    for (const QString name : {QStringLiteral("pipe:1.wmv"), QStringLiteral("12:30.wmv")})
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
