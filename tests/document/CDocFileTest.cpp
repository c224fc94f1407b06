#include "DocTesting.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>

using namespace DocTesting;
using TestSupport::DataPath;
using TestSupport::ReadAll;

namespace {

// Copies the header, any colour table or masks, and the rows as one block. The result owns its
// bytes, so it stays usable after the image has moved or gone.
QByteArray Packed(const CMyImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.PackedData()), qsizetype(image.PackedBytes()));
}

// Writes the document to a fresh file and returns its bytes; empty when Write failed.
QByteArray Saved(const CDoc& doc, const QTemporaryDir& dir, const QString& name = QStringLiteral("doc.zelv"))
{
    // Two saves in one test under the default name overwrite each other, so a caller that needs
    // both files passes another name.
    const QString path = dir.filePath(name);
    if (!doc.Write(path))
        return {};
    return ReadAll(path);
}

// One shape of every kind, each away from its defaults.
void PutEveryKind(CDoc& doc)
{
    auto line = std::make_unique<CLine>();
    for (QPoint p : {QPoint(110, 120), QPoint(130, 90), QPoint(160, 140)})
        line->AppendPoint(p);
    line->lineWidth = 3;
    line->color = 0x00336699;
    doc.AddShape(std::move(line));

    auto rect = std::make_unique<CRectangle>();
    rect->SetPoints({300, 200}, {250, 150}); // drawn up-left: the frame keeps the direction
    rect->lineWidth = 5;
    doc.AddShape(std::move(rect));

    auto ellipse = std::make_unique<CEllipse>();
    ellipse->SetPoints({10, 20}, {80, 60});
    ellipse->color = 0x0000FF00;
    doc.AddShape(std::move(ellipse));

    auto arrow = std::make_unique<CArrow>();
    arrow->SetPoints({400, 400}, {350, 420});
    arrow->arrowHead = 0;
    doc.AddShape(std::move(arrow));

    auto comment = std::make_unique<CComment>();
    comment->SetPoints({120, 40}, {320, 90});
    // Holds the characters that markup must escape, a line break and an accented letter, so a slip
    // in either escaping or encoding changes the text that comes back.
    comment->text = QStringLiteral("Noyau <1> & \"membrane\"\nligne 2 | fin é");
    comment->fontName = QStringLiteral("DejaVu Sans");
    comment->fontSize = 11;
    comment->bold = comment->italic = comment->underline = 1;
    // The literal is too large for a signed int; the cast keeps its bit pattern.
    comment->background = int(0xFFFFFF00u);
    doc.AddShape(std::move(comment));

    auto scale = std::make_unique<CScale>();
    // 100 pixels stand for 12.5 mm, which gives 8 pixels per mm. The ruler below spans 30 by 40
    // pixels, so it is 50 pixels long and measures 50 / 8 = 6.25 mm.
    scale->SetPoints({150, 500}, {250, 500});
    scale->objective = 40;
    scale->size = 12.5;
    scale->unit = QStringLiteral("mm");
    // Comes after size and unit because the label is made from both.
    scale->UpdateLabel();
    doc.AddShape(std::move(scale));

    auto ruler = std::make_unique<CRuler>();
    ruler->SetPoints({100, 100}, {130, 140});
    doc.AddShape(std::move(ruler));

    auto polygon = std::make_unique<CPolygon>();
    for (QPoint p : {QPoint(100, 100), QPoint(200, 100), QPoint(200, 150), QPoint(100, 150)})
        polygon->AppendPoint(p);
    doc.AddShape(std::move(polygon));

    auto counter = std::make_unique<CCounter>();
    counter->SetColorIndex(3);
    counter->CenterOn({60, 70});
    doc.AddShape(std::move(counter));
}

TEST(CDocFile, WritesTheTextTheZeroByteAndTheImage)
{
    QTemporaryDir dir;
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(100, 50, 0x00123456)));
    const QByteArray image = Packed(*doc.CurrentImage());
    // 100 pixels of 4 bytes make a row of 400 bytes; 50 rows and the 40-byte header give 20040,
    // the number the text must announce.
    ASSERT_EQ(image.size(), 20040);
    EXPECT_EQ(Saved(doc, dir),
              QByteArray("<Zelvio>\n<image><size>20040</size></image>\n</Zelvio>\n") + '\0' + image);

    // Shapes go between the image element and the end tag, bottom first, as their writers give them.
    CRectangle* bottom = Put<CRectangle>(doc, {1, 2}, {30, 40});
    CCounter* top = Put<CCounter>(doc, {5, 5}, {15, 15});
    // Taken from the shapes' own writers, so this test fixes only where the shapes stand in the
    // file and in which order, not how each one is spelled.
    const QString shapes = bottom->WriteXml() + top->WriteXml();
    EXPECT_EQ(Saved(doc, dir), QByteArray("<Zelvio>\n<image><size>20040</size></image>\n") + shapes.toLatin1() +
                                   "</Zelvio>\n" + '\0' + image);
}

TEST(CDocFile, EveryKindReadsBackUnderTheFrenchInterface)
{
    // Set before any shape exists, because labels take their decimal sign from the interface
    // language when they are built.
    InterfaceLanguage french(false);
    QTemporaryDir dir;
    CDoc doc;
    // At 24 bits a row of 7 pixels takes 21 bytes and is padded to 24, so padding bytes go through
    // the file too.
    ASSERT_TRUE(doc.PushImage(MakeImage(7, 5, 0x00A0B0C0, 24)));
    PutEveryKind(doc);
    const QByteArray bytes = Saved(doc, dir);
    ASSERT_FALSE(bytes.isEmpty());
    // Numbers in the file keep the point, whatever the interface shows.
    EXPECT_TRUE(bytes.contains("<size>12.5</size>"));

    CDoc read;
    ASSERT_TRUE(read.Read(dir.filePath(QStringLiteral("doc.zelv"))));
    // The sizes must match before the loop, which uses the same index in both lists.
    ASSERT_EQ(read.m_shapes.size(), doc.m_shapes.size());
    for (size_t i = 0; i < doc.m_shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const CShape& a = *doc.m_shapes[i];
        const CShape& b = *read.m_shapes[i];
        EXPECT_EQ(b.kind, a.kind);
        // Comparing the written form covers the fields that reach the file without naming them for
        // each kind.
        EXPECT_EQ(b.WriteXml(), a.WriteXml());
        EXPECT_EQ(b.bounds, a.bounds);
        EXPECT_EQ(b.completed, 1);
    }
    auto* scale = dynamic_cast<CScale*>(read.m_shapes[5].get());
    ASSERT_NE(scale, nullptr);
    // The document's scale pointer must refer to the very object in the shape list, not to a copy,
    // or later edits of the shape would not reach the measurements.
    EXPECT_EQ(read.m_scale, scale);
    EXPECT_EQ(scale->size, 12.5);
    EXPECT_EQ(scale->text, QStringLiteral("12,5 mm"));
    EXPECT_EQ(read.m_shapes[6]->text, QStringLiteral("6,25 mm")); // 50 pixels at 8 per mm
    EXPECT_EQ(read.m_counterCounts[3], 1);
    ASSERT_NE(read.CurrentImage(), nullptr);
    EXPECT_EQ(Packed(*read.CurrentImage()), Packed(*doc.CurrentImage()));
    // The page is the image plus margins of 200 pixels across and 300 down: 7 + 200 and 5 + 300.
    EXPECT_EQ(read.m_width, 207);
    EXPECT_EQ(read.m_height, 305);
    // Reading sets no file identity and leaves the flags to the caller.
    EXPECT_TRUE(read.m_path.isEmpty());
    EXPECT_TRUE(read.m_empty);
    EXPECT_FALSE(read.m_modified);

    // Written again, the document gives the same bytes.
    EXPECT_EQ(Saved(read, dir, QStringLiteral("again.zelv")), bytes);
}

TEST(CDocFile, MeasurementExamplesSurviveTheFile)
{
    InterfaceLanguage english(true);
    QTemporaryDir dir;
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(1000, 500)));
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({100, 700}, {200, 700});
    // 100 pixels for 10 units gives 10 pixels per µm; the unit is left at its default.
    scale->size = 10;
    doc.AddShape(std::move(scale));
    // Sides of 3 and 4 pixels make a length of 5, hence 5 / 10 = 0.5 µm.
    Put<CRuler>(doc, {300, 300}, {303, 304});
    auto polygon = std::make_unique<CPolygon>();
    // The area is 100 × 50 = 5000 square pixels. At 10 × 10 square pixels per µm² that is 50 µm²,
    // and out of the image's 500000 pixels it is 1 %.
    for (QPoint p : {QPoint(100, 100), QPoint(200, 100), QPoint(200, 150), QPoint(100, 150)})
        polygon->AppendPoint(p);
    doc.AddShape(std::move(polygon));
    ASSERT_TRUE(doc.Write(dir.filePath(QStringLiteral("m.zelv"))));

    CDoc read;
    ASSERT_TRUE(read.Read(dir.filePath(QStringLiteral("m.zelv"))));
    ASSERT_EQ(read.m_shapes.size(), 3u);
    EXPECT_EQ(read.m_shapes[1]->text, QStringLiteral("0.5 µm"));
    EXPECT_EQ(read.m_shapes[2]->text, QStringLiteral("50 µm² (1 %)"));
}

// Texts the code page holds are written as they always were, byte for byte; others as
// character references, which read back as the characters. A font name is an attribute
// value: what would end or break it is a numeric reference there.
TEST(CDocFile, EveryTextComesBackWhateverItsCharacters)
{
    struct Case {
        QString text;
        QByteArray written;   // between <text> and </text>
        QByteArray attribute; // between the quotes of the font's name
    };
    const Case cases[] = {
        {QStringLiteral("Noyau \u00E9 \u00B5m \u2014 \u20AC \u00AB\u0153\u00BB"), "Noyau \xE9 \xB5m \x97 \x80 \xAB\x9C\xBB",
         "Noyau \xE9 \xB5m \x97 \x80 \xAB\x9C\xBB"},
        {QStringLiteral("\u03B1-h\u00E9lice \u2192 \u03A9"), "&#x3B1;-h\xE9lice &#x2192; &#x3A9;",
         "&#x3B1;-h\xE9lice &#x2192; &#x3A9;"},
        {QStringLiteral("\u65E5\u672C\u8A9E"), "&#x65E5;&#x672C;&#x8A9E;", "&#x65E5;&#x672C;&#x8A9E;"},
        {QStringLiteral("ok \U0001F600"), "ok &#x1F600;", "ok &#x1F600;"},
        {QStringLiteral("a & b < c"), "a &amp; b &lt; c", "a &#x26; b &#x3C; c"},
        {QStringLiteral("&"), "&amp;", "&#x26;"},
        {QStringLiteral("Font \"Pro\" > 'x'"), "Font &quot;Pro&quot; &gt; &apos;x&apos;", "Font &#x22;Pro&#x22; &#x3E; 'x'"},
        {QStringLiteral("\u03A9 \"\u00E9\""), "&#x3A9; &quot;\xE9&quot;", "&#x3A9; &#x22;\xE9&#x22;"},
        // A reference typed as text stays text.
        {QStringLiteral("&#x3B1; &amp;"), "&amp;#x3B1; &amp;amp;", "&#x26;#x3B1; &#x26;amp;"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(MakeImage(4, 2)));
        auto comment = std::make_unique<CComment>();
        comment->SetPoints({0, 0}, {100, 40});
        comment->text = c.text;
        comment->fontName = c.text;
        doc.AddShape(std::move(comment));
        const QByteArray bytes = Saved(doc, dir);
        const std::string shown = bytes.left(bytes.indexOf('\0')).toStdString();
        EXPECT_TRUE(bytes.contains("<text>" + c.written + "</text>")) << shown;
        EXPECT_TRUE(bytes.contains("<font name=\"" + c.attribute + "\" size=\"18\"")) << shown;

        CDoc read;
        ASSERT_TRUE(read.Read(dir.filePath(QStringLiteral("doc.zelv")))) << shown;
        ASSERT_EQ(read.m_shapes.size(), 1u);
        EXPECT_EQ(read.m_shapes[0]->text, c.text);
        EXPECT_EQ(read.m_shapes[0]->fontName, c.text);
    }

    // The first row, the whole file as it was written before references existed.
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(4, 2)));
    CComment* comment = Put<CComment>(doc, {0, 0}, {100, 40});
    comment->text = cases[0].text;
    const QByteArray bytes = Saved(doc, dir);
    EXPECT_EQ(bytes.left(bytes.indexOf('\0')),
              "<Zelvio>\n<image><size>72</size></image>\n<comment><text>" + cases[0].written +
                  "</text><rect>0,0,100,40</rect><font name=\"Verdana\" size=\"18\" bold=\"0\" italic=\"0\" "
                  "underlined=\"0\"/><color>0</color><backgroundColor>16777215</backgroundColor></comment>\n"
                  "</Zelvio>\n");
}

TEST(CDocFile, StrayZerosInATextStayReadable)
{
    QTemporaryDir dir;
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(4, 2)));
    CComment* comment = Put<CComment>(doc, {0, 0}, {100, 40});
    comment->text = QStringLiteral("d\u00E9but") + QChar(u'\0') + QStringLiteral("fin");
    const QByteArray bytes = Saved(doc, dir);
    EXPECT_TRUE(bytes.contains("<text>d\xE9" "but?fin</text>"));

    CDoc read;
    ASSERT_TRUE(read.Read(dir.filePath(QStringLiteral("doc.zelv"))));
    ASSERT_EQ(read.m_shapes.size(), 1u);
    EXPECT_EQ(read.m_shapes[0]->text, QStringLiteral("d\u00E9but?fin"));
    EXPECT_NE(read.CurrentImage(), nullptr);
}

TEST(CDocFile, SavingNeedsAnImageAndReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.zelv"));
    CDoc big;
    // This file holds 64 × 64 × 4 + 40 = 16424 image bytes, far more than the 56 of the small
    // document written over it later, so leftovers would show.
    ASSERT_TRUE(big.PushImage(MakeImage(64, 64)));
    ASSERT_TRUE(big.Write(path));

    // No image: refused, the previous file untouched.
    CDoc empty;
    Put<CRectangle>(empty, {0, 0}, {10, 10});
    // Read before the refused save, so the comparison notices a file that was emptied or shortened
    // before the refusal.
    const QByteArray before = ReadAll(path);
    EXPECT_FALSE(empty.Write(path));
    EXPECT_EQ(ReadAll(path), before);

    // A smaller document leaves nothing of the larger one behind.
    CDoc small;
    ASSERT_TRUE(small.PushImage(MakeImage(2, 2)));
    ASSERT_TRUE(small.Write(path));
    EXPECT_EQ(ReadAll(path), QByteArray("<Zelvio>\n<image><size>56</size></image>\n</Zelvio>\n") + '\0' +
                                 Packed(*small.CurrentImage()));
    // Saving may not leave a helper file beside the document.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.zelv")});

    // A missing folder makes the save fail; it is not created on the way.
    EXPECT_FALSE(small.Write(dir.filePath(QStringLiteral("missing/folder/doc.zelv"))));
    EXPECT_FALSE(small.Read(dir.filePath(QStringLiteral("absent.zelv"))));
}

TEST(CDocFile, LegacyDocumentWithARelativeScale)
{
    InterfaceLanguage english(true);
    CDoc doc;
    ASSERT_TRUE(doc.Read(DataPath(QStringLiteral("legacy_scale.tvi"))));
    ASSERT_EQ(doc.m_shapes.size(), 2u);
    ASSERT_NE(doc.m_scale, nullptr);
    // 0.25 of the 3 × 4 image's diagonal of 5 pixels: round(1.25) = 1, made horizontal.
    EXPECT_EQ(doc.m_scale->Start(), QPoint(120, 130));
    EXPECT_EQ(doc.m_scale->dx, 1);
    EXPECT_EQ(doc.m_scale->dy, 0);
    // Once converted, the relative length returns to -1, the value for none. Otherwise the length
    // would be applied again to a bar that is already in pixels.
    EXPECT_EQ(doc.m_scale->relative, -1.0);
    EXPECT_EQ(doc.m_scale->unit, QStringLiteral("µm"));
    EXPECT_EQ(doc.m_shapes[1]->text, QStringLiteral("250 µm")); // 5 pixels at 1 per 50 µm
    ASSERT_NE(doc.CurrentImage(), nullptr);
    // The last column and row of the 3 × 4 image, so a wrong width, height or row order is likely
    // to show here.
    EXPECT_EQ(doc.CurrentImage()->GetPixel(2, 3), 0x808080);

    QTemporaryDir dir;
    const QByteArray saved = Saved(doc, dir);
    // 3 × 4 pixels of 4 bytes and the 40-byte header make 88. Saving moves the old document to the
    // current root element.
    EXPECT_TRUE(saved.startsWith("<Zelvio>\n<image><size>88</size></image>\n<scale>"));
    EXPECT_FALSE(saved.contains("version"));
    EXPECT_FALSE(saved.contains("relative"));
    // The rectangle is stored as start and extent, not as two corners: start 120,130, then dx 1
    // and dy 0.
    EXPECT_TRUE(saved.contains("<rect>120,130,1,0</rect>"));
}

TEST(CDocFile, LegacyLegendsBecomeATextBoxAndAnArrowFromItsEdge)
{
    CDoc doc;
    ASSERT_TRUE(doc.Read(DataPath(QStringLiteral("legacy_legends.tvi"))));
    ASSERT_EQ(doc.m_shapes.size(), 4u);
    struct Expect {
        QPoint end;
        bool leftEdge; // else the bottom edge
    };
    const Expect expected[] = {{{20, 160}, true}, {{310, 600}, false}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Each legend gives two neighbouring shapes, the text box at 2i and its arrow at 2i + 1,
        // so the four shapes are two pairs.
        auto* box = dynamic_cast<CComment*>(doc.m_shapes[2 * i].get());
        auto* arrow = dynamic_cast<CArrow*>(doc.m_shapes[2 * i + 1].get());
        ASSERT_TRUE(box && arrow);
        EXPECT_EQ(box->background, CComment::kTransparent);
        EXPECT_EQ(arrow->arrowHead, 1);
        const ShapeRect& b = box->bounds;
        // The text box must have received a real size before the arrow is placed, since the arrow
        // starts at the middle of one of its edges.
        ASSERT_GT(b.width, 10);
        ASSERT_GT(b.height, 0);
        EXPECT_EQ(arrow->End(), expected[i].end);
        // Halves are integer divisions: a box 25 high at top 100 puts the start at 112. The
        // expected point has to round the same way as the reader.
        const QPoint start = expected[i].leftEdge ? QPoint(b.left, b.top + b.height / 2)
                                                  : QPoint(b.left + b.width / 2, b.top + b.height);
        EXPECT_EQ(arrow->Start(), start);
    }
    EXPECT_EQ(doc.m_shapes[0]->text, QStringLiteral("Noyau"));
    // The number is 0x00FF0000, blue in the 0x00BBGGRR order that shape colours use.
    EXPECT_EQ(doc.m_shapes[3]->color, 16711680);

    QTemporaryDir dir;
    const QByteArray saved = Saved(doc, dir);
    EXPECT_TRUE(saved.startsWith("<Zelvio>\n"));
    // The conversion is one way: the old element disappears and the file keeps ordinary comments
    // and arrows.
    EXPECT_FALSE(saved.contains("legend"));
    EXPECT_FALSE(saved.contains("version"));
    EXPECT_EQ(saved.count("<comment>"), 2);
    EXPECT_EQ(saved.count("</arrow>\n"), 2);
}

// A packed 32-bit bitmap header followed by `extra` bytes.
QByteArray Block(int width, int height, int extra, int bits = 32, uint32_t compression = 0,
                 uint32_t headerSize = 40, uint32_t colorsUsed = 0)
{
    // Fields not set below stay zero. The header is written as given and `extra` is not derived
    // from it, which lets a test announce more rows than it supplies. A negative height means
    // top-down rows.
    BitmapInfoHeader header{};
    header.size = headerSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = uint16_t(bits);
    header.compression = compression;
    header.clrUsed = colorsUsed;
    // The filler repeats one byte, so a pixel read from it is 0x404040 wherever it lies.
    return QByteArray(reinterpret_cast<const char*>(&header), sizeof header) + QByteArray(extra, '\x40');
}

// The size is passed as text, so that negative, overlong and non-numeric values can be written as
// well as a correct one.
QByteArray File(const QByteArray& shapes, const QByteArray& size, const QByteArray& block,
                const char* root = "Zelvio")
{
    // Both tags use the same root, so the text stays well formed even when the root is one the
    // reader does not accept.
    return "<" + QByteArray(root) + ">\n<image><size>" + size + "</size></image>\n" + shapes + "</" + root +
           ">\n" + '\0' + block;
}

TEST(CDocFile, DamagedFilesAreRefusedOrOpenWithoutImage)
{
    // Refused means that reading returns false and leaves nothing; NoImage means that it succeeds
    // and keeps the shapes; WithImage means that the bitmap is there too.
    enum Outcome { Refused, NoImage, WithImage };
    // 4 × 2 pixels of 4 bytes are 32 bytes of rows after the 40-byte header.
    const QByteArray good = Block(4, 2, 32); // 72 bytes
    const QByteArray rect = "<rectangle><rect>1,2,30,40</rect></rectangle>\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        Outcome outcome;
        // Zero for a refused file, even when valid shapes come before the malformed one.
        size_t shapes;
    };
    // The image is the last `size` bytes of the file, so 9 stray bytes after the zero do no harm,
    // while 73 exceeds the 72 present and is refused. The oversized colour table needs wide
    // arithmetic: 0x40000000 entries of 4 bytes are 2^32, which wraps to 0 in 32 bits and would
    // let the header pass. A header that contradicts its block is refused, but one of an
    // unsupported kind costs only the image.
    const Case cases[] = {
        {"intact", File(rect, "72", good), WithImage, 1},
        {"empty file", QByteArray(), Refused, 0},
        {"no zero byte after a complete text", File(rect, "0", {}).chopped(1), Refused, 0},
        {"text that does not parse", QByteArray("<Zelvio><rectangle>\n") + '\0' + good, Refused, 0},
        {"another root", File(rect, "72", good, "Other"), Refused, 0},
        {"size beyond the bytes after the zero", File(rect, "73", good), Refused, 0},
        {"negative size", File(rect, "-72", good), Refused, 0},
        {"size past the int range", File(rect, "99999999999", good), Refused, 0},
        {"block shorter than a header", File(rect, "30", good.right(30)), Refused, 0},
        {"header announcing more rows than the block", File(rect, "72", Block(100, 50, 32)), Refused, 0},
        {"header announcing a table past the block", File(rect, "72", Block(4, 2, 32, 8, 0, 40, 0x40000000)),
         Refused, 0},
        {"absurd width", File(rect, "72", Block(100000, 1, 32)), Refused, 0},
        {"negative width", File(rect, "72", Block(-4, 2, 32)), Refused, 0},
        {"no rows", File(rect, "72", Block(4, 0, 32)), Refused, 0},
        {"a list with too few numbers", File("<rectangle><rect>1,2</rect></rectangle>\n", "72", good), Refused, 0},
        {"a legend with too few numbers", File("<legend><points>1</points></legend>\n", "72", good), Refused, 0},
        {"malformed shape after good ones", File(rect + "<counter><points>5</points></counter>\n", "72", good),
         Refused, 0},
        {"header of another kind", File(rect, "72", Block(4, 2, 32, 32, 0, 124)), NoImage, 1},
        {"compressed rows", File(rect, "72", Block(4, 2, 32, 32, 1)), NoImage, 1},
        {"size 0", File(rect, "0", good), NoImage, 1},
        {"size that is not a number", File(rect, "abc", good), NoImage, 1},
        {"image element without size first",
         QByteArray("<Zelvio><image><width>4</width><size>72</size></image>") + rect + "</Zelvio>" + '\0' + good,
         NoImage, 1},
        {"no image element", QByteArray("<Zelvio>") + rect + "</Zelvio>" + '\0' + good, NoImage, 1},
        {"bytes between the zero and the image", File(rect, "72", QByteArray(9, '\x7F') + good), WithImage, 1},
        {"a later image element overrides",
         QByteArray("<Zelvio><image><size>999</size></image><image><size>72</size></image></Zelvio>") + '\0' + good,
         WithImage, 0},
        {"unknown elements, texts and a version",
         File("stray text<version>2</version><unknown><rect>1</rect></unknown>" + rect, "72", good), WithImage, 1},
        {"legacy root without any scale", File(rect, "72", good, "Sorvik"), WithImage, 1},
    };
    // Through memory and through a file, which is read in pieces.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.zelv"));
    for (const Case& c : cases) {
        // Both ways in must give the same outcome for the same bytes.
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? " (file)" : " (memory)"));
            CDoc doc;
            bool read = false;
            if (fromFile) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(c.bytes);
                // Closing flushes the buffered bytes; reading before that could see a shorter
                // file.
                file.close();
                read = doc.Read(path);
            } else {
                read = doc.ReadBytes(c.bytes);
            }
            EXPECT_EQ(read, c.outcome != Refused);
            EXPECT_EQ(doc.CurrentImage() != nullptr, c.outcome == WithImage);
            EXPECT_EQ(doc.m_shapes.size(), c.shapes);
            if (c.outcome == NoImage) {
                // The margins are not added when there is no image, so the page is 0 by 0 and not
                // 200 by 300.
                EXPECT_EQ(doc.m_width, 0);
                EXPECT_EQ(doc.m_height, 0);
            }
            // The second condition keeps a failed expectation above from turning into a null
            // dereference.
            if (c.outcome == WithImage && doc.CurrentImage()) {
                EXPECT_EQ(doc.m_width, 204);
                EXPECT_EQ(doc.CurrentImage()->GetPixel(0, 0), 0x404040);
            }
        }
    }
}

// A packed bitmap made from its parts, for layouts CMyImage::Create does not make.
std::unique_ptr<CMyImage> Adopted(const QByteArray& header, const QByteArray& table, qsizetype rows)
{
    // The caller passes a header from Block without extra bytes, then the colour table or masks,
    // in the order a packed bitmap has them.
    QByteArray block = header + table;
    for (qsizetype i = 0; i < rows; ++i)
        block.append(char(i * 37 + 11));
    auto image = std::make_unique<CMyImage>();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The test checks for an empty image afterwards.
    EXPECT_TRUE(image->CopyFrom(block.constData(), size_t(block.size())));
    return image;
}

TEST(CDocFile, EveryBitmapLayoutAndALongTextComeBackFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.zelv"));
    auto masks = [](uint32_t r, uint32_t g, uint32_t b) {
        const uint32_t values[3] = {r, g, b};
        return QByteArray(reinterpret_cast<const char*>(values), sizeof values);
    };
    struct Case {
        const char* what;
        std::unique_ptr<CMyImage> image;
    };
    Case cases[] = {
        {"32 bits", MakeImage(5, 3, 0x00102030)},
        {"24 bits top-down", Adopted(Block(5, -3, 0, 24), {}, 3 * 16)},
        {"8 bits, full table", Adopted(Block(3, 2, 0, 8, 0, 40, 256), QByteArray(1024, '\x22'), 2 * 4)},
        {"8 bits, two colours", Adopted(Block(3, 2, 0, 8, 0, 40, 2), QByteArray(8, '\x33'), 2 * 4)},
        {"16 bits, 5-6-5 masks", Adopted(Block(3, 2, 0, 16, 3), masks(0xF800, 0x07E0, 0x001F), 2 * 8)},
        {"32 bits, swapped masks", Adopted(Block(2, 2, 0, 32, 3), masks(0xFF, 0xFF00, 0xFF0000), 2 * 8)},
        {"1 bit", Adopted(Block(9, 2, 0, 1), QByteArray(8, '\x44'), 2 * 4)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.image->IsEmpty());
        CDoc doc;
        const QByteArray packed = StoredPacked(*c.image);
        ASSERT_TRUE(doc.PushImage(std::move(c.image)));
        ASSERT_TRUE(doc.Write(path));
        CDoc read;
        ASSERT_TRUE(read.Read(path));
        ASSERT_NE(read.CurrentImage(), nullptr);
        EXPECT_EQ(Packed(*read.CurrentImage()), packed);
        EXPECT_EQ(read.CurrentImage()->GetPixel(1, 1), doc.CurrentImage()->GetPixel(1, 1));
    }

    // A text of several hundred kilobytes, well past the first piece the reader takes.
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(3, 3)));
    for (int i = 0; i < 400; ++i) {
        auto comment = std::make_unique<CComment>();
        comment->SetPoints({i, i}, {i + 200, i + 40});
        comment->text = QStringLiteral("Zone %1 ").arg(i) + QString(1000, u'x');
        doc.AddShape(std::move(comment));
    }
    ASSERT_TRUE(doc.Write(path));
    CDoc read;
    ASSERT_TRUE(read.Read(path));
    ASSERT_EQ(read.m_shapes.size(), 400u);
    EXPECT_EQ(read.m_shapes[399]->text, doc.m_shapes[399]->text);
    EXPECT_EQ(Packed(*read.CurrentImage()), Packed(*doc.CurrentImage()));
}

TEST(CDocFile, ARefusedFileLeavesTheDocumentEmpty)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(4, 2)));
    Put<CRectangle>(doc, {0, 0}, {5, 5});
    // Set by hand so that the check at the end sees the flag change back.
    doc.m_empty = false;
    // The ellipse is valid and the rectangle is not, so the reader fails after it has already met
    // a good shape. Neither that shape nor the earlier content may remain.
    EXPECT_FALSE(doc.ReadBytes(File("<ellipse><rect>1,2,3,4</rect></ellipse>\n<rectangle><rect>1</rect></rectangle>\n",
                                    "72", Block(4, 2, 32))));
    EXPECT_TRUE(doc.m_shapes.empty());
    // The old shapes must be dropped, not moved to the list kept for undoing.
    EXPECT_TRUE(doc.m_removedShapes.empty());
    EXPECT_EQ(doc.CurrentImage(), nullptr);
    EXPECT_TRUE(doc.m_empty);
}

TEST(CDocFile, CounterGroupsOutsideTheFiveAreReadIntoTheFirst)
{
    CDoc doc;
    ASSERT_TRUE(doc.ReadBytes(File("<counter><rect>5,5,10,10</rect><color>9</color></counter>\n"
                                   "<counter><rect>5,5,10,10</rect><color>-1</color></counter>\n"
                                   "<counter><points>100,50</points><color>4</color></counter>\n"
                                   "<counter><rect>5,5,10,10</rect><color>5</color></counter>\n",
                                   "72", Block(4, 2, 32))));
    EXPECT_EQ(doc.m_counterCounts[0], 3);
    EXPECT_EQ(doc.m_counterCounts[4], 1);
    EXPECT_EQ(doc.m_counterTotal, 4);
    EXPECT_EQ(doc.m_shapes[2]->bounds, (ShapeRect{95, 45, 10, 10}));
}

TEST(CDocFile, LegacyScaleWithoutRelativeLengthKeepsItsSegment)
{
    // Converting an absent relative length (-1) would turn the bar around the diagonal.
    CDoc doc;
    // The diagonal of a 4 × 2 image is about 4.47 pixels, so a length of -1 taken as relative
    // would give a bar of about -4 pixels in place of 30.
    ASSERT_TRUE(doc.ReadBytes(File("<scale><rect>10,20,30,0</rect><size>3</size></scale>\n", "72", Block(4, 2, 32),
                                   "Sorvik")));
    ASSERT_NE(doc.m_scale, nullptr);
    EXPECT_EQ(doc.m_scale->Start(), QPoint(10, 20));
    EXPECT_EQ(doc.m_scale->dx, 30);
    EXPECT_EQ(doc.m_scale->dy, 0);
}

} // namespace
