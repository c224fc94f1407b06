#include "DocTesting.h"

#include "document/MeasurementsCsv.h"
#include "shapes/CArrow.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CPolygon.h"
#include "shapes/CScale.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>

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

const CounterGroupNames kNoNames;

// Older tables are read by scripts: their rows keep their numbers and their first seven
// cells, whatever columns came after them. Only the counts' "= N" changed, since a cell
// starting with "=" is a formula to a spreadsheet.
TEST(MeasurementsCsv, TheFirstSevenColumnsAreThoseOfOlderTables)
{
    CDoc doc;
    FillSample(doc);
    const struct {
        bool english;
        QStringList lines;
    } cases[] = {
        {false, {u"n,kind,value,unit,percent,group,text"_s, u"1,distance,3.3,µm,,,\"3,3 µm\""_s,
                 u"2,area,50.5,µm²,1.01,,\"50,5 µm² (1,01 %)\""_s, u"3,count,3,,75,1,'= 3"_s,
                 u"4,count,1,,25,2,'= 1"_s}},
        {true, {u"n,kind,value,unit,percent,group,text"_s, u"1,distance,3.3,µm,,,3.3 µm"_s,
                u"2,area,50.5,µm²,1.01,,50.5 µm² (1.01 %)"_s, u"3,count,3,,75,1,'= 3"_s,
                u"4,count,1,,25,2,'= 1"_s}},
    };
    for (const auto& c : cases) {
        InterfaceLanguage language(c.english);
        doc.RefreshMeasurements();
        const QStringList lines = MeasurementsCsv(doc, kNoNames).split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), c.lines.size() + 1) << c.english;
        EXPECT_EQ(lines.last(), QString());
        for (qsizetype i = 0; i < c.lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.lines[i] + u',')) << lines[i].toStdString();
    }
}

// The rows the table is written from name the shape each measures, so a list of them can
// lead back to the page; a counter group is no one shape.
TEST(MeasurementsCsv, RowsNameTheShapeTheyMeasure)
{
    CDoc doc;
    FillSample(doc);
    auto* rectangle = Put<CRectangle>(doc, {150, 260}, {120, 220});
    doc.RefreshMeasurements();
    const std::vector<MeasurementRow> rows = MeasurementRows(doc, kNoNames);
    ASSERT_EQ(rows.size(), 5u);
    const CShape* expected[] = {doc.m_shapes[1].get(), doc.m_shapes[2].get(), nullptr, nullptr, rectangle};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].shape, expected[i]) << i;
    EXPECT_EQ(rows[4].kind, u"rectangle"_s);
}

TEST(MeasurementsCsv, WholeTableWithTheNewMeasuresAndTheContextInBothLanguages)
{
    CDoc doc;
    FillSample(doc);
    // Drawn under the older measurements, listed after them.
    auto* rectangle = Put<CRectangle>(doc, {150, 260}, {120, 220}); // 30 x 40 pixels
    std::rotate(doc.m_shapes.begin(), doc.m_shapes.end() - 1, doc.m_shapes.end());
    ASSERT_EQ(doc.m_shapes.front().get(), rectangle);
    Put<CEllipse>(doc, {600, 100}, {800, 200}); // semi-axes of 100 and 50 pixels
    auto line = std::make_unique<CLine>();
    for (QPoint p : {QPoint(300, 400), QPoint(303, 404), QPoint(303, 410), QPoint(309, 418)})
        line->AppendPoint(p);
    doc.AddShape(std::move(line)); // 21 pixels long
    Put<CArrow>(doc, {700, 300}, {730, 260});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"slide 3.zelv"_s);
    ASSERT_TRUE(doc.Write(path));
    doc.SetPath(path);
    const QDateTime written = QDateTime::fromString(u"2026-03-14T09:26:53Z"_s, Qt::ISODate);
    ASSERT_TRUE(TestSupport::SetWrittenTime(path, written));
    const CounterGroupNames names = {u"noyaux"_s, u"=cellules"_s, u"unused"_s};

    const QString context = u"slide 3.zelv,1000,500,40×,10,"_s;
    const QString tail = u"\r\n5,rectangle,14,µm,,,,14,,"_s + context + u",DATE"_s +
                         u"\r\n6,ellipse,48.44,µm,,,,48.44,,"_s + context + u",DATE"_s +
                         u"\r\n7,freehand,2.1,µm,,,,,2.1,"_s + context + u",DATE"_s +
                         u"\r\n8,line,5,µm,,,,,5,"_s + context + u",DATE\r\n"_s;
    const QString header = u"n,kind,value,unit,percent,group,text,perimeter,length,file,width,height,scale,"
                           "pixels_per_unit,group_name,date\r\n"_s;
    const struct {
        bool english;
        QString expected;
    } cases[] = {
        {false, header + u"1,distance,3.3,µm,,,\"3,3 µm\",,3.3,"_s + context + u",DATE\r\n"_s +
                 u"2,area,50.5,µm²,1.01,,\"50,5 µm² (1,01 %)\",30.2,,"_s + context + u",DATE\r\n"_s +
                 u"3,count,3,,75,1,'= 3,,,"_s + context + u"noyaux,DATE\r\n"_s +
                 u"4,count,1,,25,2,'= 1,,,"_s + context + u"'=cellules,DATE"_s + tail},
        {true, header + u"1,distance,3.3,µm,,,3.3 µm,,3.3,"_s + context + u",DATE\r\n"_s +
                u"2,area,50.5,µm²,1.01,,50.5 µm² (1.01 %),30.2,,"_s + context + u",DATE\r\n"_s +
                u"3,count,3,,75,1,'= 3,,,"_s + context + u"noyaux,DATE\r\n"_s +
                u"4,count,1,,25,2,'= 1,,,"_s + context + u"'=cellules,DATE"_s + tail},
    };
    for (const auto& c : cases) {
        InterfaceLanguage language(c.english);
        doc.RefreshMeasurements();
        EXPECT_EQ(TestSupport::CsvWithoutDates(MeasurementsCsv(doc, names), written), c.expected) << c.english;
    }

    // Without a scale, lengths are in pixels and the scale's cells are empty; a document
    // never saved has no file name or date.
    doc.RemoveShape(doc.m_shapes[1].get());
    ASSERT_EQ(doc.m_scale, nullptr);
    CDoc unsaved;
    unsaved.TakeOver(doc);
    unsaved.SetPath(QString());
    InterfaceLanguage english(true);
    const QStringList lines = MeasurementsCsv(unsaved, kNoNames).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[1], u"1,distance,,,,,?,,33,,1000,500,,,,"_s);
    EXPECT_EQ(lines[2], u"2,area,,,1.01,,? (1.01 %),302,,,1000,500,,,,"_s);
    EXPECT_EQ(lines[5], u"5,rectangle,140,px,,,,140,,,1000,500,,,,"_s);
    EXPECT_EQ(lines[6], u"6,ellipse,484.42,px,,,,484.42,,,1000,500,,,,"_s);
}

TEST(MeasurementsCsv, WrittenAsUtf8WithoutByteOrderMark)
{
    CDoc doc;
    FillSample(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"m.csv"_s);
    ASSERT_TRUE(WriteMeasurementsCsv(doc, kNoNames, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("n,kind,"));
    EXPECT_TRUE(bytes.contains("1,distance,3.3,\xC2\xB5m,"));
    EXPECT_FALSE(WriteMeasurementsCsv(doc, kNoNames, dir.filePath(u"no-such-folder/m.csv"_s)));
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

// Spreadsheets evaluate a cell that starts as a formula; numbers are cells of their own.
TEST(MeasurementsCsv, TextCellsNeverStartAsAFormula)
{
    const struct {
        QString text, expected;
    } cases[] = {
        {u"=1+1"_s, u"'=1+1"_s},
        {u"+33 1 23"_s, u"'+33 1 23"_s},
        {u"-3 µm"_s, u"'-3 µm"_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)"_s},
        {u"\tx"_s, u"'\tx"_s},
        {u"\rx"_s, u"\"'\rx\""_s},
        {u"=A1,B1"_s, u"\"'=A1,B1\""_s}, // guarded, then quoted
        {u" =1"_s, u" =1"_s},            // only the very first character counts
        {u"a=b"_s, u"a=b"_s},
        {u"'quoted"_s, u"'quoted"_s},
        {u"µm"_s, u"µm"_s},
        {u""_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvText(c.text), c.expected) << c.text.toStdString();
}

TEST(MeasurementsCsv, NumbersNeverTakeAnExponent)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {3.3, "3.3"},
        {-3.3, "-3.3"}, // a number, not a formula
        {999999, "999999"},
        {999999.5, "999999.5"}, // "%g" would round it to 1e+06
        {1e6, "1000000"},
        {-1234567.89, "-1234567.89"},
        {1e20, "100000000000000000000"},
        {0.0001, "0.0001"},
        {0.00009, "0.00009"},
        {0.000012345678, "0.0000123457"},
        {0, "0"},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvNumber(c.value), QString::fromLatin1(c.expected)) << c.value;
    const QString tiny = CsvNumber(1.5e-300);
    EXPECT_FALSE(tiny.contains(u'e'));
    EXPECT_TRUE(tiny.startsWith(u"0.000"_s));
    EXPECT_DOUBLE_EQ(tiny.toDouble(), 1.5e-300);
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
    CDoc withARectangle;
    withARectangle.PushImage(MakeImage(100, 100));
    Put<CScale>(withARectangle, {110, 110}, {160, 110});
    Put<CRectangle>(withARectangle, {120, 120}, {150, 150});
    EXPECT_TRUE(HasExportableMeasurements(withARectangle));

    // Measurements without a scale: nothing to export, though the table still lists them.
    doc.RemoveShape(doc.m_shapes.front().get());
    EXPECT_FALSE(HasExportableMeasurements(doc));
    const QStringList lines = MeasurementsCsv(doc, kNoNames).split(u"\r\n"_s);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(u"1,distance,,,,,?,"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"2,area,,,1.01,,\"? (1,01 %)\","_s)) << lines[2].toStdString();
}

} // namespace
