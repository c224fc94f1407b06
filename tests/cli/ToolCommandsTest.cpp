#include "TestSupport.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "cli/ToolCommands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ToolRun {
    int status;
    QString out;
    QString err;
};

ToolRun Invoke(const QStringList& arguments)
{
    ToolRun run;
    QTextStream out(&run.out), err(&run.err);
    run.status = RunTool(arguments, out, err);
    out.flush();
    err.flush();
    g_strings = kFrenchStrings;
    SetNumberLocale(u"fr-FR"_s);
    return run;
}

class ToolTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.path() + u'/' + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(ToolTest, ScalesPrintsTheStoreAsJson)
{
    const QString path = Write(u"Scales.xml"_s,
        "<Zelvio><scale><objective>40</objective><size>0.5</size><unit>\xB5m</unit><rect>10,10,30,40</rect></scale>"
        "<scale><objective>4</objective><size>100</size><unit>mm</unit><rect>0,0,-12,0</rect></scale></Zelvio>");
    const ToolRun run = Invoke({u"scales"_s, path});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray scales = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(scales.size(), 2);
    EXPECT_EQ(scales[0].toObject()[u"objective"_s].toInt(), 4);
    EXPECT_EQ(scales[0].toObject()[u"length"_s].toDouble(), 12.0);
    EXPECT_EQ(scales[1].toObject()[u"size"_s].toDouble(), 0.5);
    EXPECT_EQ(scales[1].toObject()[u"unit"_s].toString(), u"µm"_s);
    EXPECT_EQ(scales[1].toObject()[u"length"_s].toDouble(), 50.0);
}

TEST_F(ToolTest, ErrorsNameTheFileInTheChosenLanguage)
{
    const QString bad = Write(u"bad.xml"_s, "<Sorvik/>");
    const std::tuple<QStringList, int, QString> cases[] = {
        {{u"scales"_s, bad}, 1, u"Impossible d'ouvrir le fichier bad.xml\n"_s},
        {{u"scales"_s, m_dir.path() + u"/none.xml"_s, u"--lang"_s, u"en"_s}, 1, u"Cannot open the file none.xml\n"_s},
        {{u"scales"_s}, 2, u"usage: zelvio-tool scales FILE [--lang fr|en]\n"_s},
        {{u"scales"_s, bad, u"--lang"_s, u"de"_s}, 2, u"usage: zelvio-tool scales FILE [--lang fr|en]\n"_s},
    };
    for (const auto& [arguments, status, message] : cases) {
        const ToolRun run = Invoke(arguments);
        EXPECT_EQ(run.status, status) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(Invoke({u"unknown"_s}).status, 2);
    const ToolRun help = Invoke({u"scales"_s, u"--help"_s});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(u"JSON"_s));
}

} // namespace
