/*
 * Checks the measurement export against one sample document whose expected figures can be worked
 * out by hand. FillSample builds that document, and the tests then compare the table text, the
 * bytes of the written file, the quoting of single fields and the condition for exporting at all.
 * The text column follows the interface language, so a test sets the language before it reads that
 * column.
 */
#include "DocTesting.h"

#include "document/MeasurementsCsv.h"
#include "shapes/CCounter.h"
#include "shapes/CPolygon.h"
#include "shapes/CScale.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace DocTesting;

namespace {

// A 1000 x 500 image calibrated at 10 pixels per µm, with a ruler of 33 pixels, a polygon
// of 101 x 50 pixels and three red dots and one green.
void FillSample(CDoc& doc)
{
    // Clearing first makes the scale the first shape of the document, which the last test relies
    // on when it removes the front shape.
    doc.Clear();
    doc.PushImage(MakeImage(1000, 500));
    auto scale = std::make_unique<CScale>();
    scale->objective = 40;
    scale->size = 10;
    scale->unit = u"µm"_s;
    scale->SetPoints({150, 120}, {250, 120});
    // The ends lie 250 - 150 = 100 pixels apart and stand for 10 µm, hence 10 pixels per µm. The
    // 33 pixel ruler then reads 3.3 µm.
    scale->UpdateObjectiveLabel();
    scale->UpdateLabel();
    doc.AddShape(std::move(scale));
    Put<CRuler>(doc, {150, 200}, {183, 200});
    auto polygon = std::make_unique<CPolygon>();
    // The area is 101 x 50 = 5050 square pixels. At 100 square pixels per µm² that is 50.5 µm²,
    // and 5050 of the image's 500000 pixels is 1.01 %.
    for (QPoint p : {QPoint(300, 300), QPoint(401, 300), QPoint(401, 350), QPoint(300, 350)})
        polygon->AppendPoint(p);
    doc.AddShape(std::move(polygon));
    // Group 0 gets three of the four counters, so 75 %, and group 1 gets 25 %. The table numbers
    // groups from 1.
    for (int group : {0, 1, 0, 0}) {
        auto counter = std::make_unique<CCounter>();
        counter->SetColorIndex(group);
        counter->CenterOn({500 + 20 * doc.m_counterTotal, 400});
        doc.AddShape(std::move(counter));
    }
}

TEST(MeasurementsCsv, WholeTableInBothLanguages)
{
    CDoc doc;
    FillSample(doc);
    // French labels hold decimal commas and must be quoted; the values keep the point.
    const struct {
        bool english;
        QString expected;
    } cases[] = {
        {false, u"n,kind,value,unit,percent,group,text\r\n"
                 "1,distance,3.3,µm,,,\"3,3 µm\"\r\n"
                 "2,area,50.5,µm²,1.01,,\"50,5 µm² (1,01 %)\"\r\n"
                 "3,count,3,,75,1,= 3\r\n"
                 "4,count,1,,25,2,= 1\r\n"_s},
        {true, u"n,kind,value,unit,percent,group,text\r\n"
                "1,distance,3.3,µm,,,3.3 µm\r\n"
                "2,area,50.5,µm²,1.01,,50.5 µm² (1.01 %)\r\n"
                "3,count,3,,75,1,= 3\r\n"
                "4,count,1,,25,2,= 1\r\n"_s},
    };
    for (const auto& c : cases) {
        // The guard lasts for one round of the loop. The refresh has to come after it, so that the
        // texts are made in that language.
        InterfaceLanguage language(c.english);
        doc.RefreshMeasurements();
        EXPECT_EQ(MeasurementsCsv(doc), c.expected) << c.english;
    }
}

TEST(MeasurementsCsv, WrittenAsUtf8WithoutByteOrderMark)
{
    CDoc doc;
    FillSample(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"m.csv"_s);
    ASSERT_TRUE(WriteMeasurementsCsv(doc, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("n,kind,"));
    // C2 B5 is the UTF-8 form of µ. The m can follow directly, as it is no hexadecimal digit and
    // so ends the escape.
    EXPECT_TRUE(bytes.contains("1,distance,3.3,\xC2\xB5m,"));
    EXPECT_FALSE(WriteMeasurementsCsv(doc, dir.filePath(u"no-such-folder/m.csv"_s)));
}

TEST(MeasurementsCsv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    const struct {
        QString field, expected;
    } cases[] = {
        {u"12.5 µm"_s, u"12.5 µm"_s},
        {u""_s, u""_s},
        {u"2,5"_s, u"\"2,5\""_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {u"two\nlines"_s, u"\"two\nlines\""_s},
        {u"cr\r"_s, u"\"cr\r\""_s},
    };
    // A comma, a quote, a line feed or a carriage return forces quotes, and inner quotes are
    // doubled. An empty field stays bare.
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.field), c.expected) << c.field.toStdString();
}

TEST(MeasurementsCsv, ExportableOnlyWithAScaleAndSomethingMeasured)
{
    InterfaceLanguage french(false);
    CDoc doc;
    FillSample(doc);
    EXPECT_TRUE(HasExportableMeasurements(doc));

    // The scale alone measures nothing; a lone counter is enough.
    CDoc scaleOnly;
    scaleOnly.PushImage(MakeImage(100, 100));
    Put<CScale>(scaleOnly, {110, 110}, {160, 110});
    EXPECT_FALSE(HasExportableMeasurements(scaleOnly));
    auto counter = std::make_unique<CCounter>();
    counter->CenterOn({150, 150});
    scaleOnly.AddShape(std::move(counter));
    EXPECT_TRUE(HasExportableMeasurements(scaleOnly));

    // Measurements without a scale: nothing to export, though the table still lists them.
    doc.RemoveShape(doc.m_shapes.front().get());
    EXPECT_FALSE(HasExportableMeasurements(doc));
    // Sections 1 and 2 are the rows after the header. Without a scale the value and unit are blank
    // and the text shows a question mark, but the share of the image needs no scale and stays
    // 1.01.
    EXPECT_EQ(MeasurementsCsv(doc).section(u"\r\n"_s, 1, 2), u"1,distance,,,,,?\r\n2,area,,,1.01,,\"? (1,01 %)\""_s);
}

} // namespace
