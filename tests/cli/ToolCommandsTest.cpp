#include "TestSupport.h"
#include "imaging/SeriesFixtures.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "cli/ToolCommands.h"
#include "document/CDoc.h"
#include "document/DocTesting.h"
#include "document/DocumentFiles.h"
#include "document/EffectParams.h"
#include "shapes/CCounter.h"
#include "shapes/CScale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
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
    // A run may have switched to English; without this reset the switch could carry over to labels
    // and numbers the test makes next.
    g_strings = kFrenchStrings;
    SetNumberLocale(u"fr-FR"_s);
    return run;
}

class ToolTest : public ::testing::Test {
protected:
    // Stores the bytes unchanged under the fixture's folder and returns the full path. The file is
    // closed when the local QFile goes out of scope, so its content is written out before the
    // caller can hand the path to the tool.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.path() + u'/' + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // A 100 x 50 image with a 40x scale of 10 µm over 50 pixels, a ruler of
    // 33 pixels and two counters of group 2.
    QString MakeDocument()
    {
        CDoc doc;
        doc.Clear();
        auto image = std::make_unique<CMyImage>();
        image->Create(100, 50, 32);
        doc.PushImage(std::move(image));
        auto scale = std::make_unique<CScale>();
        scale->objective = 40;
        scale->size = 10;
        scale->unit = u"µm"_s;
        // The third argument is the length in pixels: 10 µm over 50 pixels gives the 5 pixels per
        // unit that info reports.
        scale->SetFrame(110, 120, 50, 0);
        scale->UpdateObjectiveLabel();
        scale->UpdateLabel();
        doc.AddShape(std::move(scale));
        auto ruler = std::make_unique<CRuler>();
        // 33 pixels at 5 per unit measure 6.6 µm, the value the info and measure tests expect.
        ruler->SetFrame(110, 130, 33, 0);
        doc.AddShape(std::move(ruler));
        for (int i = 0; i < 2; ++i) {
            auto counter = std::make_unique<CCounter>();
            // The index counts from zero: info lists these counters in the third place of its
            // array, and measure prints them as group 3.
            counter->SetColorIndex(2);
            counter->CenterOn(QPoint(120 + 20 * i, 140));
            doc.AddShape(std::move(counter));
        }
        // Comes after the scale and the ruler are both in the document, because the ruler's text
        // is worked out from the scale's ratio.
        doc.RefreshMeasurements();
        const QString path = m_dir.path() + u"/sample.zelv"_s;
        // EXPECT and not ASSERT, since an ASSERT macro returns without a value and cannot be used
        // in a function that returns a path.
        EXPECT_TRUE(doc.Write(path));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ToolTest, InfoDescribesTheDocumentInTheChosenLanguage)
{
    const QString path = MakeDocument();
    for (const auto& [language, rulerText] : {std::pair{u"fr"_s, u"6,6 µm"_s}, {u"en"_s, u"6.6 µm"_s}}) {
        const ToolRun run = Invoke({u"info"_s, path, u"--lang"_s, language});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject info = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(info[u"file"_s].toString(), u"sample.zelv"_s);
        EXPECT_EQ(info[u"kind"_s].toInt(), 1);
        EXPECT_EQ(info[u"page"_s].toObject()[u"width"_s].toInt(), 300);
        EXPECT_EQ(info[u"page"_s].toObject()[u"height"_s].toInt(), 350);
        EXPECT_EQ(info[u"image"_s].toObject()[u"bitsPerPixel"_s].toInt(), 32);
        const QJsonObject scale = info[u"scale"_s].toObject();
        EXPECT_EQ(scale[u"objectiveLabel"_s].toString(), u"40×"_s);
        EXPECT_DOUBLE_EQ(scale[u"pixelsPerUnit"_s].toDouble(), 5.0);
        const QJsonArray shapes = info[u"shapes"_s].toArray();
        ASSERT_EQ(shapes.size(), 4);
        EXPECT_EQ(shapes[1].toObject()[u"element"_s].toString(), u"ruler"_s);
        EXPECT_EQ(shapes[1].toObject()[u"dx"_s].toInt(), 33);
        EXPECT_EQ(shapes[1].toObject()[u"text"_s].toString(), rulerText);
        EXPECT_EQ(info[u"counters"_s].toArray(), (QJsonArray{0, 0, 2, 0, 0}));
        EXPECT_EQ(info[u"counterTotal"_s].toInt(), 2);
    }

    // Character references in the file come out as the characters they stand for.
    const QString greek = Write(u"greek.zelv"_s, QByteArray("<Zelvio>\n<comment><text>&#x3B1; &#x1F600; caf\xE9 &amp;#38;"
                                                           "</text><rect>0,0,10,10</rect></comment>\n</Zelvio>\n") + '\0');
    const ToolRun run = Invoke({u"info"_s, greek});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray shapes = QJsonDocument::fromJson(run.out.toUtf8()).object()[u"shapes"_s].toArray();
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].toObject()[u"text"_s].toString(), u"\u03B1 \U0001F600 caf\u00E9 &#38;"_s);
}

TEST_F(ToolTest, ExportRendersThePageAndConvertWritesADocument)
{
    const QString path = MakeDocument();
    const QString png = m_dir.path() + u"/page.PNG"_s;
    ASSERT_EQ(Invoke({u"export"_s, path, png}).status, 0);
    const QImage page(png);
    ASSERT_EQ(page.size(), QSize(300, 350));
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white));     // margin
    EXPECT_EQ(page.pixelColor(150, 110), QColor(Qt::black)); // the blank image
    EXPECT_EQ(page.pixelColor(120, 140), QColor(0, 255, 255)); // a counter dot, group 2

    // An older document comes out in the current form.
    const QString converted = m_dir.path() + u"/converted.zelv"_s;
    ASSERT_EQ(Invoke({u"convert"_s, TestSupport::DataPath(u"legacy_scale.tvi"_s), converted}).status, 0);
    EXPECT_TRUE(TestSupport::ReadAll(converted).startsWith("<Zelvio>"));
    const QJsonObject info = QJsonDocument::fromJson(Invoke({u"info"_s, converted}).out.toUtf8()).object();
    EXPECT_EQ(info[u"kind"_s].toInt(), 1);
    EXPECT_EQ(info[u"scale"_s].toObject()[u"objective"_s].toInt(), 10);

    // Failures name the file as it was given and leave no output file.
    const QString notes = Write(u"notes.txt"_s, "hello");
    const QString missing = m_dir.path() + u"/no/such/out.zelv"_s;
    const std::tuple<QStringList, QString> failures[] = {
        {{u"info"_s, notes}, u"zelvio-tool: Impossible d'ouvrir le fichier "_s + notes + u". Zelvio n'ouvre pas ce type de fichier.\n"_s},
        {{u"convert"_s, path, missing, u"--lang"_s, u"en"_s}, u"zelvio-tool: Cannot save the file "_s + missing + u"\n"_s},
    };
    for (const auto& [arguments, message] : failures) {
        const ToolRun run = Invoke(arguments);
        EXPECT_EQ(run.status, 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err, message);
    }
}

// The bar is drawn only when asked; without a scale it has no length and nothing is written.
TEST_F(ToolTest, ExportDrawsTheScaleBarInTheCornerAsked)
{
    const QString path = MakeDocument(); // 5 px per µm on a 100 px wide black picture: a 2 µm bar, 10 px
    const QString plain = m_dir.filePath(u"plain.png"_s);
    const QString barred = m_dir.filePath(u"barred.png"_s);
    ASSERT_EQ(Invoke({u"export"_s, path, plain}).status, 0);
    ASSERT_EQ(Invoke({u"export"_s, path, barred, u"--scale-bar"_s, u"bottom-right"_s}).status, 0);
    const QPoint inBar(189, 142); // 6 px in from the picture's bottom-right corner at (200, 150)
    EXPECT_EQ(QImage(plain).pixelColor(inBar), QColor(Qt::black));
    EXPECT_EQ(QImage(barred).pixelColor(inBar), QColor(Qt::white));
    EXPECT_EQ(QImage(barred).pixelColor(inBar - QPoint(10, 0)), QColor(Qt::black)); // the bar ends

    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString unscaled = m_dir.filePath(u"unscaled.png"_s);
    ASSERT_TRUE(picture.save(unscaled));
    const QString out = m_dir.filePath(u"out.png"_s);
    const ToolRun run = Invoke({u"export"_s, unscaled, out, u"--scale-bar"_s, u"top-left"_s, u"--lang"_s, u"en"_s});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, u"zelvio-tool: --scale-bar: "_s + unscaled + u" has no scale, so the scale bar has no length\n"_s);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(Invoke({u"export"_s, unscaled, out}).status, 0);
}

// The page (or a picture) shrunk to fit, never enlarged, as a PNG whatever OUT's
// name; a document is known by its content when its name does not say.
TEST_F(ToolTest, ThumbnailFitsThePageWithinSize)
{
    const QString document = MakeDocument(); // a 300 x 350 page
    const QString renamed = m_dir.path() + u"/sample"_s;
    ASSERT_TRUE(QFile::copy(document, renamed));
    const QString picture = m_dir.path() + u"/wide.png"_s;
    QImage wide(100, 50, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(picture));
    const struct {
        QString file;
        QString size;
        QSize thumbnail;
    } cases[] = {
        {document, u"70"_s, {60, 70}},   {document, u"349"_s, {299, 349}}, {document, u"350"_s, {300, 350}},
        {document, u"16384"_s, {300, 350}}, {document, u"1"_s, {1, 1}},    {renamed, u"35"_s, {30, 35}},
        {picture, u"20"_s, {20, 10}},
    };
    const QString out = m_dir.path() + u"/thumbnail.tmp"_s;
    for (const auto& c : cases) {
        const ToolRun run = Invoke({u"thumbnail"_s, c.file, out, c.size});
        ASSERT_EQ(run.status, 0) << c.size.toStdString() << run.err.toStdString();
        EXPECT_TRUE(TestSupport::ReadAll(out).startsWith("\x89PNG"));
        const QImage thumbnail(out, "png");
        EXPECT_EQ(thumbnail.size(), c.thumbnail) << c.file.toStdString() << " at " << c.size.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(QImage(out, "png").pixelColor(5, 5), QColor(Qt::red)); // the last case, the picture
    ASSERT_EQ(Invoke({u"thumbnail"_s, document, out, u"70"_s}).status, 0);
    EXPECT_EQ(QImage(out, "png").pixelColor(1, 1), QColor(Qt::white)); // the margin

    const QString notes = Write(u"notes.txt"_s, "hello");
    const QString nowhere = m_dir.path() + u"/no/such/t.png"_s;
    const QString badSize = u"zelvio-tool: SIZE attend un nombre entier de pixels de 1 à 65500, et non '%1'\n"_s;
    const std::tuple<QStringList, int, QString> failures[] = {
        {{document, out, u"0"_s}, 2, badSize.arg(u"0"_s)},
        {{document, out, u"65501"_s}, 2, badSize.arg(u"65501"_s)},
        {{document, out, u"64px"_s}, 2, badSize.arg(u"64px"_s)},
        {{notes, out, u"64"_s}, 1, u"zelvio-tool: Impossible d'ouvrir le fichier "_s + notes + u". Zelvio n'ouvre pas ce type de fichier.\n"_s},
        {{document, nowhere, u"64"_s}, 1, u"zelvio-tool: Impossible d'enregistrer le fichier "_s + nowhere + u"\n"_s},
    };
    for (const auto& [arguments, status, message] : failures) {
        const ToolRun run = Invoke(QStringList{u"thumbnail"_s} + arguments);
        EXPECT_EQ(run.status, status) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err, message);
    }
}

TEST_F(ToolTest, MeasurePrintsTheTableInTheChosenLanguage)
{
    const QString path = MakeDocument();
    const QDateTime written = QDateTime::fromString(u"2026-03-14T09:26:53Z"_s, Qt::ISODate);
    ASSERT_TRUE(TestSupport::SetWrittenTime(path, written));
    // The groups' names are the program's settings.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Torvane"_s, u"Zelvio"_s)
        .setValue(u"counterGroupName3"_s, u"@cells"_s);
    const auto forget = qScopeGuard([] {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Torvane"_s, u"Zelvio"_s)
            .remove(u"counterGroupName3"_s);
    });
    const QString header = u"n,kind,value,unit,percent,group,text,perimeter,length,file,width,height,scale,"
                           "pixels_per_unit,group_name,date\r\n"_s;
    const QString context = u"sample.zelv,100,50,40×,5,"_s;
    const std::pair<QStringList, QString> cases[] = {
        {{u"measure"_s, path},
         header + u"1,distance,6.6,µm,,,\"6,6 µm\",,6.6,"_s + context + u",DATE\r\n2,count,2,,100,3,'= 2,,,"_s +
             context + u"'@cells,DATE\r\n"_s},
        {{u"measure"_s, u"--lang"_s, u"en"_s, path},
         header + u"1,distance,6.6,µm,,,6.6 µm,,6.6,"_s + context + u",DATE\r\n2,count,2,,100,3,'= 2,,,"_s +
             context + u"'@cells,DATE\r\n"_s},
    };
    for (const auto& [arguments, expected] : cases) {
        const ToolRun run = Invoke(arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(TestSupport::CsvWithoutDates(run.out, written), expected);
        EXPECT_TRUE(run.err.isEmpty());
    }

    // Documents of the older program: their rows begin as they always did; the arrows
    // their legends point with, unscaled, come in pixels.
    const std::pair<QString, QStringList> older[] = {
        {u"legacy_scale.tvi"_s, {header.chopped(2), u"1,distance,250,µm,,,250 µm,,250,legacy_scale.tvi,3,4,10×,0.02,,"_s}},
        {u"legacy_legends.tvi"_s,
         {header.chopped(2), u"1,line,180.04,px,,,,,180.04,legacy_legends.tvi,3,4,,,,"_s,
          u"2,line,294.16,px,,,,,294.16,legacy_legends.tvi,3,4,,,,"_s}},
    };
    for (const auto& [file, beginnings] : older) {
        const ToolRun run = Invoke({u"measure"_s, TestSupport::DataPath(file)});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QStringList lines = run.out.split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), beginnings.size() + 1) << file.toStdString();
        for (qsizetype i = 0; i < beginnings.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(beginnings[i])) << lines[i].toStdString();
    }

    const std::tuple<QStringList, int, QString> failures[] = {
        {{u"measure"_s, u"notes.txt"_s}, 1, u"zelvio-tool: Impossible d'ouvrir le fichier notes.txt. Zelvio n'ouvre pas ce type de fichier.\n"_s},
        {{u"measure"_s}, 2, u"zelvio-tool: measure : il manque un argument (usage : zelvio-tool measure FILE [--lang fr|en])\n"_s},
        {{u"measure"_s, path, u"b.zelv"_s}, 2,
         u"zelvio-tool: measure : un argument de trop, 'b.zelv' (usage : zelvio-tool measure FILE [--lang fr|en])\n"_s},
        {{u"measure"_s, path, u"--lang"_s}, 2, u"zelvio-tool: --lang demande une valeur : fr ou en\n"_s},
    };
    for (const auto& [arguments, status, message] : failures) {
        const ToolRun run = Invoke(arguments);
        EXPECT_EQ(run.status, status) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(ToolTest, ScalesPrintsTheStoreAsJson)
{
    const QString path = Write(u"Scales.xml"_s,
        "<Zelvio><scale pictureWidth=\"2592\" pictureHeight=\"1944\"><objective>40</objective><size>0.5</size>"
        "<unit>\xB5m</unit><rect>10,10,30,40</rect></scale>"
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
    EXPECT_EQ(scales[1].toObject()[u"picture"_s].toObject(), (QJsonObject{{u"width"_s, 2592}, {u"height"_s, 1944}}));
    EXPECT_TRUE(scales[0].toObject()[u"picture"_s].isNull());
    EXPECT_EQ(scales[0].toObject().keys(), (QStringList{u"length"_s, u"objective"_s, u"picture"_s, u"size"_s, u"unit"_s}));
}

TEST_F(ToolTest, ErrorsNameTheFileInTheChosenLanguage)
{
    const QString bad = Write(u"bad.xml"_s, "<Sorvik/>");
    const QString none = m_dir.path() + u"/none.xml"_s;
    const std::tuple<QStringList, int, QString> cases[] = {
        {{u"scales"_s, bad}, 1, u"zelvio-tool: Impossible d'ouvrir le fichier "_s + bad + u"\n"_s},
        {{u"scales"_s, none, u"--lang"_s, u"en"_s}, 1, u"zelvio-tool: Cannot open the file "_s + none + u"\n"_s},
        {{u"scales"_s}, 2, u"zelvio-tool: scales : il manque un argument (usage : zelvio-tool scales FILE [--lang fr|en])\n"_s},
        {{u"scales"_s, bad, u"--lang"_s, u"de"_s}, 2, u"zelvio-tool: --lang attend fr ou en, et non 'de'\n"_s},
    };
    for (const auto& [arguments, status, message] : cases) {
        const ToolRun run = Invoke(arguments);
        EXPECT_EQ(run.status, status) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.isEmpty());
    }
    const ToolRun help = Invoke({u"scales"_s, u"--help"_s});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(u"JSON"_s));
}

// Bad arguments are refused with exit 2 before any file is read, on one line naming the
// argument and what was wrong with it, and write nothing.
TEST_F(ToolTest, BadArgumentsAreNamed)
{
    const QString path = MakeDocument();
    const QString png = m_dir.path() + u"/c.png"_s;
    const QString gif = m_dir.path() + u"/c.gif"_s;
    const std::tuple<QStringList, QString> cases[] = {
        {{u"unknown"_s}, u"zelvio-tool: commande inconnue 'unknown'"_s},
        {{u"unknown"_s, u"--lang"_s, u"en"_s}, u"zelvio-tool: unknown command 'unknown'"_s},
        {{u"--verbose"_s}, u"zelvio-tool: option inconnue '--verbose'"_s},
        {{u"info"_s, path, u"-x"_s, u"--lang"_s, u"en"_s}, u"zelvio-tool: unknown option '-x'"_s},
        {{u"convert"_s, path, png}, u"zelvio-tool: "_s + png + u" : extension non prise en charge (attendu : .zelv)"_s},
        // The input is never opened: its name is not even that of a file.
        {{u"export"_s, u"none.zelv"_s, gif, u"--lang"_s, u"en"_s},
         u"zelvio-tool: "_s + gif + u": unsupported extension (expected .bmp, .jpg, .jpeg, .png, .tif, .tiff)"_s},
        {{u"export"_s, path, png, u"--scale-bar"_s, u"middle"_s},
         u"zelvio-tool: --scale-bar attend top-left, top-right, bottom-left ou bottom-right, et non 'middle'"_s},
        {{u"export"_s, path, png, u"--scale-bar"_s}, u"zelvio-tool: --scale-bar demande une valeur"_s},
        {{u"export"_s, path, u"--scale-bar"_s, u"top-left"_s}, u"zelvio-tool: export : il manque un argument"_s},
        {{u"correct"_s, path, png, u"--brightness"_s, u"101"_s},
         u"zelvio-tool: --brightness attend un nombre entier de -100 à 100, et non '101'"_s},
        {{u"correct"_s, path, png, u"--contrast"_s, u"abc"_s, u"--lang"_s, u"en"_s},
         u"zelvio-tool: --contrast takes a whole number from -100 to 100, not 'abc'"_s},
        {{u"correct"_s, path, png, u"--sharpness"_s}, u"zelvio-tool: --sharpness demande une valeur"_s},
        {{u"correct"_s, path, png, u"--blur"_s, u"3"_s}, u"zelvio-tool: option inconnue '--blur'"_s},
        {{u"correct"_s, path, u"--grey"_s}, u"zelvio-tool: correct : il manque un argument"_s},
        {{u"correct"_s, path, m_dir.path() + u"/c.txt"_s}, u"extension non prise en charge (attendu : .zelv, .bmp,"_s},
        {{u"measure"_s, path, u"--lang"_s, u"de"_s}, u"zelvio-tool: --lang attend fr ou en, et non 'de'"_s},
        {{u"stack"_s, png}, u"zelvio-tool: stack : il manque un argument (usage : zelvio-tool stack OUT IN IN...)"_s},
        {{u"stack"_s, png, path}, u"zelvio-tool: stack attend un nombre d'images de 2 à 50, et non '1'"_s},
        {{u"stack"_s, png, u"--lang"_s, u"en"_s, u"--fast"_s, path, path}, u"zelvio-tool: unknown option '--fast'"_s},
        {{u"stitch"_s, gif, u"a.png"_s, u"b.png"_s},
         u"zelvio-tool: "_s + gif + u" : extension non prise en charge (attendu : .bmp, .jpg, .jpeg, .png, .tif, .tiff)"_s},
        {{u"stitch"_s, png, path, u"--lang"_s, u"en"_s},
         u"zelvio-tool: stitch takes a number of pictures from 2 to 200, not '1'"_s},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun run = Invoke(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(message) || run.err.contains(message)) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_FALSE(QFile::exists(gif));
    // A name that only ends like a document is still one.
    EXPECT_EQ(Invoke({u"convert"_s, path, m_dir.path() + u"/c.ZELV"_s}).status, 0);

    for (const QString& option : {u"--version"_s, u"-v"_s}) {
        const ToolRun version = Invoke({option});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, u"zelvio-tool 1.3\n"_s);
    }
}

// Without --lang, messages speak the language of the program's settings.
TEST_F(ToolTest, MessagesFollowTheSettingsLanguage)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Torvane"_s, u"Zelvio"_s);
    settings.setValue(u"language"_s, 1);
    settings.sync();
    const ToolRun english = Invoke({u"info"_s, u"none.zelv"_s});
    settings.remove(u"language"_s);
    settings.sync();
    EXPECT_EQ(english.err, u"zelvio-tool: Cannot open the file none.zelv. The file does not exist or has been moved.\n"_s);
    EXPECT_EQ(Invoke({u"info"_s, u"none.zelv"_s}).err,
              u"zelvio-tool: Impossible d'ouvrir le fichier none.zelv. Le fichier n'existe pas ou plus à cet endroit.\n"_s);
}

// The command corrects as the pane would with the same slider positions: the saved picture
// is the version the pane records, and an export shows it on the page.
TEST_F(ToolTest, CorrectAppliesThePanesCorrections)
{
    QImage picture(12, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            picture.setPixel(x, y, qRgb(x * 20, y * 30, x < 6 ? 40 : 220));
    const QString input = m_dir.filePath(u"in.png"_s);
    ASSERT_TRUE(picture.save(input));
    CDoc expected;
    ASSERT_TRUE(OpenIntoDocument(expected, input));
    expected.ApplyCorrections(RecordFromControls({50, -20, -30, true, false}));
    const CMyImage& version = *expected.CurrentImage();

    const QString saved = m_dir.filePath(u"out.zelv"_s);
    const QString exported = m_dir.filePath(u"out.png"_s);
    for (const QString& out : {saved, exported}) {
        const ToolRun run = Invoke({u"correct"_s, input, out, u"--brightness"_s, u"50"_s, u"--contrast"_s, u"-20"_s,
                                    u"--sharpness"_s, u"-30"_s, u"--grey"_s});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    CDoc reread;
    ASSERT_TRUE(reread.Read(saved));
    const CMyImage& image = *reread.CurrentImage();
    EXPECT_EQ(QByteArrayView(image.PackedData(), image.PackedBytes()), DocTesting::StoredPacked(version));
    const QImage page(exported);
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 3), QPoint(11, 7)}) {
        const int color = version.GetPixel(at.x(), at.y());
        EXPECT_EQ(page.pixel(at + QPoint(CDoc::kMargin, CDoc::kMargin)), qRgb(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF));
    }

    // Slider ends are accepted, anything else is a wrong command line; files that cannot be
    // read or written fail on the input.
    const std::tuple<QStringList, int> cases[] = {
        {{u"--brightness"_s, u"100"_s, u"--sharpness"_s, u"-100"_s, u"--sketch"_s}, 0},
        {{u"--contrast"_s, u"-100"_s}, 0},
        {{u"--brightness"_s, u"101"_s}, 2},
        {{u"--contrast"_s, u"-101"_s}, 2},
        {{u"--sharpness"_s, u"1.5"_s}, 2},
        {{u"--sharpness"_s}, 2},
        {{u"--blur"_s, u"3"_s}, 2},
    };
    for (const auto& [options, status] : cases) {
        const ToolRun run = Invoke(QStringList{u"correct"_s, input, saved} + options);
        EXPECT_EQ(run.status, status) << options.join(u' ').toStdString();
        EXPECT_EQ(run.err.startsWith(u"zelvio-tool: "_s) && run.err.contains(options[0]), status == 2) << run.err.toStdString();
    }
    EXPECT_EQ(Invoke({u"correct"_s, input, m_dir.filePath(u"out.txt"_s)}).status, 2);
    EXPECT_EQ(Invoke({u"correct"_s, m_dir.filePath(u"none.png"_s), saved}).status, 1);
    EXPECT_EQ(Invoke({u"correct"_s, input, m_dir.filePath(u"missing/out.zelv"_s)}).status, 1);
}

// An export corrects the picture in its own block rather than through a version: the file
// must be the one the document with the pane's version exports, for every kind of step.
TEST_F(ToolTest, CorrectedExportIsThePageOfThePanesVersion)
{
    QImage picture(13, 9, QImage::Format_RGB888);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            picture.setPixel(x, y, qRgb(x * 19, y * 28, (x * y * 37) % 256));
    const QString input = m_dir.filePath(u"steps.png"_s);
    ASSERT_TRUE(picture.save(input));
    const QString out = m_dir.filePath(u"steps.tif"_s), expectedOut = m_dir.filePath(u"expected.tif"_s);
    struct Case {
        QStringList options;
        CorrectionControls controls;
    };
    const Case cases[] = {
        {{}, {}},
        {{u"--brightness"_s, u"30"_s, u"--contrast"_s, u"-40"_s}, {30, -40, 0, false, false}},
        {{u"--sharpness"_s, u"60"_s}, {0, 0, 60, false, false}},  // a filter reading its neighbours
        {{u"--sharpness"_s, u"-60"_s, u"--grey"_s}, {0, 0, -60, true, false}},
        {{u"--contrast"_s, u"20"_s, u"--sketch"_s}, {0, 20, 0, false, true}}, // the picture becomes 8-bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        CDoc expected;
        ASSERT_TRUE(OpenIntoDocument(expected, input));
        expected.ApplyCorrections(RecordFromControls(c.controls));
        ASSERT_TRUE(ExportPage(expected, expectedOut, u"image/tiff"_s));
        const ToolRun run = Invoke(QStringList{u"correct"_s, input, out} + c.options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(TestSupport::ReadAll(out), TestSupport::ReadAll(expectedOut));
    }
}

// A program beside the tests run with a time limit: an input that makes it wait shows as
// a run that does not end, or as a trap pipe that had to free it. Through the shell, whose printf turns "\0351" in an argument
// into that byte, so that a name can hold bytes that are not UTF-8.
struct ProgramRun {
    int status = -1; // -1: still running at the limit
    QString err;
    QString out;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments)
{
    const QString script = uR"sh(for a; do set -- "$@" "$(printf '%b' "$a")"; shift; done; exec "$0" "$@")sh"_s;
    QProcess shell;
    shell.start(u"/bin/sh"_s, QStringList{u"-c"_s, script, QCoreApplication::applicationDirPath() + u'/' + program} + arguments);
    ProgramRun run;
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
    } else if (shell.exitStatus() == QProcess::NormalExit) {
        run.status = shell.exitCode();
    }
    run.err = QString::fromUtf8(shell.readAllStandardError());
    run.out = QString::fromUtf8(shell.readAllStandardOutput());
    return run;
}

// Every command refuses an input that is no regular file at once, saying what it is, and
// writes nothing.
TEST_F(ToolTest, InputsThatAreNoRegularFilesAreRefusedAtOnce)
{
    std::vector<std::unique_ptr<TestSupport::TrapPipe>> pipes;
    for (const char* name : {"pipe.jpg", "pipe.zelv", "pipe.tvi", "pipe.xml", "pipe.wmv"}) {
        pipes.push_back(std::make_unique<TestSupport::TrapPipe>(m_dir.filePath(QString::fromLatin1(name))));
        ASSERT_TRUE(pipes.back()->Made());
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"album.zelv"_s));
    const QString pipe = u"C'est un tube nommé, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires."_s;
    const QString out = m_dir.filePath(u"out.png"_s);
    const QString fr = u"fr"_s, en = u"en"_s;
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        // The path as it was given, then what the file is.
        {{u"info"_s, m_dir.filePath(u"pipe.jpg"_s), u"--lang"_s, fr},
         u"zelvio-tool: Impossible d'ouvrir le fichier "_s + m_dir.filePath(u"pipe.jpg"_s) + u". "_s + pipe},
        {{u"info"_s, m_dir.filePath(u"pipe.zelv"_s), u"--lang"_s, en},
         u"Cannot open the file "_s + m_dir.filePath(u"pipe.zelv"_s)
             + u". This is a named pipe, not a regular file: Zelvio opens regular files only."_s},
        {{u"export"_s, m_dir.filePath(u"pipe.zelv"_s), out, u"--lang"_s, fr}, pipe},
        {{u"correct"_s, m_dir.filePath(u"pipe.jpg"_s), out, u"--grey"_s, u"--lang"_s, fr}, pipe},
        {{u"convert"_s, m_dir.filePath(u"pipe.tvi"_s), m_dir.filePath(u"out.zelv"_s), u"--lang"_s, fr}, pipe},
        {{u"measure"_s, m_dir.filePath(u"pipe.zelv"_s), u"--lang"_s, fr}, pipe},
        {{u"scales"_s, m_dir.filePath(u"pipe.xml"_s), u"--lang"_s, fr}, pipe},
        {{u"probe"_s, m_dir.filePath(u"pipe.wmv"_s), u"--lang"_s, fr}, pipe},
        {{u"stack"_s, out, m_dir.filePath(u"pipe.jpg"_s), m_dir.filePath(u"pipe.jpg"_s), u"--lang"_s, fr}, pipe},
        {{u"info"_s, m_dir.filePath(u"album.zelv"_s), u"--lang"_s, fr}, u"C'est un dossier, pas un fichier."_s},
        // A device whose name has no extension: its content is never read, which here would never end.
        {{u"info"_s, u"/dev/zero"_s, u"--lang"_s, en}, u"This is a device, not a regular file: Zelvio opens regular files only."_s},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(u"zelvio-tool"_s, c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // The media program refuses it as well when started on its own.
    const ProgramRun probe = RunProgram(u"zelvio-tool-media"_s, {u"probe"_s, m_dir.filePath(u"pipe.wmv"_s), u"--lang"_s, en});
    EXPECT_EQ(probe.status, 1);
    EXPECT_TRUE(probe.err.contains(u"cannot play "_s + m_dir.filePath(u"pipe.wmv"_s))) << probe.err.toStdString();
    for (const auto& trap : pipes)
        EXPECT_FALSE(trap->Freed());
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(u"out.zelv"_s)));
}

// An argument whose bytes are not UTF-8 reaches Qt with U+FFFD in their place: as an input
// it is no "missing file", as an output it would be written under another name. Both are
// refused as bad arguments, naming the argument, and nothing is written.
TEST_F(ToolTest, NamesThatAreNotUtf8AreRefusedAndNothingIsWrittenInTheirPlace)
{
    const QString folder = m_dir.filePath(u"names"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString document = folder + u"/plain.zelv"_s;
    ASSERT_TRUE(QFile::rename(MakeDocument(), document));
    const QByteArray rawInput = QFile::encodeName(folder) + "/caf\xE9.zelv";
    ASSERT_TRUE(QFile::copy(document, folder + u"/input.zelv"_s));
    ASSERT_EQ(::rename(QFile::encodeName(folder + u"/input.zelv"_s).constData(), rawInput.constData()), 0);
    const struct {
        QStringList arguments;
        QString culprit;
    } cases[] = {
        {{u"export"_s, document, folder + u"/page\\0351.png"_s}, u"argument 3"_s},
        {{u"convert"_s, document, folder + u"/copy\\0377.zelv"_s}, u"argument 3"_s},
        {{u"info"_s, folder + u"/caf\\0351.zelv"_s}, u"argument 2"_s},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(u"zelvio-tool"_s, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.culprit) && run.err.contains(u"UTF-8"_s)) << run.err.toStdString();
    }
    // The folder holds what it held: no page under a replacement character. (Counted by
    // the system: Qt leaves out names it cannot carry.)
    const auto entries = [&] {
        std::vector<QByteArray> names;
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
        while (const dirent* entry = dir ? readdir(dir.get()) : nullptr)
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(entries(), (std::vector<QByteArray>{"caf\xE9.zelv", "plain.zelv"}));
    // The boundary: a name in UTF-8 outside ASCII is carried and written under itself.
    const ProgramRun accented = RunProgram(u"zelvio-tool"_s, {u"export"_s, document, folder + u"/caf\\0303\\0251.png"_s});
    EXPECT_EQ(accented.status, 0) << accented.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + u"/café.png"_s));
    EXPECT_EQ(entries(), (std::vector<QByteArray>{"caf\xC3\xA9.png", "caf\xE9.zelv", "plain.zelv"}));
    ::unlink(rawInput.constData()); // a name QTemporaryDir cannot give back
}

} // namespace

TEST_F(ToolTest, StackAndStitchSayWhatTheyWroteAndNameMisfits)
{
    QStringList slices;
    std::vector<QImage> series = FocusSeries(Texture(320, 240, 8), 3);
    for (std::size_t i = 0; i < series.size(); ++i) {
        slices << m_dir.filePath(u"slice%1.png"_s.arg(i));
        ASSERT_TRUE(series[i].save(slices.back()));
    }
    // The program itself, which finds its module beside it.
    const QString stacked = m_dir.filePath(u"stacked.tif"_s);
    const ProgramRun run = RunProgram(u"zelvio-tool"_s, QStringList{u"stack"_s, stacked} + slices);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    const QJsonObject stack = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(stack.keys(), (QStringList{u"bytes"_s, u"file"_s, u"height"_s, u"pictures"_s, u"seconds"_s, u"width"_s}));
    EXPECT_EQ(stack[u"file"_s].toString(), stacked);
    EXPECT_EQ(stack[u"width"_s].toInt(), 320);
    EXPECT_EQ(stack[u"height"_s].toInt(), 240);
    EXPECT_EQ(stack[u"bytes"_s].toInteger(), QFileInfo(stacked).size());
    EXPECT_EQ(stack[u"pictures"_s].toInt(), 3);
    EXPECT_GE(stack[u"seconds"_s].toDouble(), 0);
    EXPECT_EQ(QImage(stacked).size(), QSize(320, 240));

    // A field that overlaps nothing is left out of the mosaic and named as given.
    const QImage slide = Texture(700, 300, 9);
    QStringList fields;
    for (const QImage& field : {slide.copy(0, 0, 400, 300), slide.copy(300, 0, 400, 300), Texture(400, 300, 90)}) {
        fields << u"field%1.png"_s.arg(fields.size());
        ASSERT_TRUE(field.save(m_dir.filePath(fields.back())));
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    const ToolRun stitched = Invoke(QStringList{u"stitch"_s, u"mosaic.jpg"_s} + fields);
    QDir::setCurrent(before);
    ASSERT_EQ(stitched.status, 0) << stitched.err.toStdString();
    const QJsonObject mosaic = QJsonDocument::fromJson(stitched.out.toUtf8()).object();
    EXPECT_EQ(mosaic[u"file"_s].toString(), u"mosaic.jpg"_s);
    EXPECT_NEAR(mosaic[u"width"_s].toInt(), 700, 4);
    EXPECT_EQ(mosaic[u"leftOut"_s].toArray(), QJsonArray{u"field2.png"_s});

    // A slice of another field fails the stack, naming it; nothing is written.
    const QString out = m_dir.filePath(u"out.png"_s);
    ASSERT_TRUE(Texture(320, 240, 80).save(slices[2]));
    const ToolRun misfit = Invoke(QStringList{u"stack"_s, out, u"--lang"_s, u"en"_s} + slices);
    EXPECT_EQ(misfit.status, 1);
    EXPECT_EQ(misfit.err, u"zelvio-tool: Cannot fuse the focus series. "_s + slices[2]
                              + u" does not show the same field as the other pictures of the series.\n"_s);
    EXPECT_TRUE(misfit.out.isEmpty());
    const ToolRun apart = Invoke({u"stitch"_s, out, slices[0], slices[2]});
    EXPECT_EQ(apart.status, 1);
    EXPECT_EQ(apart.err, u"zelvio-tool: Impossible d'assembler la mosaïque. Ces images ne se recouvrent pas assez pour être assemblées.\n"_s);
    EXPECT_FALSE(QFile::exists(out));
}
