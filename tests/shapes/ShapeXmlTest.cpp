#include "ShapeTesting.h"
#include "platform/TextLayout.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "shapes/ShapeFactory.h"

#include <gtest/gtest.h>

namespace {

// Spliced into the expected texts of shapes whose font was left alone. The order of the attributes
// matters, since the texts are compared whole.
const QString kDefaultFont = QStringLiteral(
    "<font name=\"Verdana\" size=\"18\" bold=\"0\" italic=\"0\" underlined=\"0\"/>");

// Reads the text into the shape its element names; the test fails on a parse error.
std::unique_ptr<CShape> ReadShape(const QString& text, bool* ok = nullptr)
{
    // The parsed document is destroyed on return, so the shape must hold its own copies of what it
    // read.
    auto xml = ParseXml(text);
    auto shape = CreateShape(xml->m_root.m_name);
    EXPECT_TRUE(shape) << text.toStdString();
    if (!shape)
        return nullptr;
    // A caller that passes ok judges the result itself, as the tests of malformed lists do;
    // without it, a refused element fails the test. The shape is returned in both cases, so what
    // was read before the refusal can still be examined.
    const bool read = shape->ReadXml(xml->m_root);
    if (ok)
        *ok = read;
    else
        EXPECT_TRUE(read) << text.toStdString();
    return shape;
}

TEST(ShapeXml, WritesElementsByteForByte)
{
    auto line = std::make_unique<CLine>();
    for (QPoint p : {QPoint(10, 20), QPoint(30, 40), QPoint(50, 60)})
        line->AppendPoint(p);

    auto polygon = std::make_unique<CPolygon>();
    polygon->AppendPoint({-5, 7});
    polygon->lineWidth = 2;

    auto ellipse = std::make_unique<CEllipse>();
    // A frame is a start point and a signed extent. The negative height must reach the file as it
    // is, not be turned into a positive one with a moved origin.
    ellipse->SetFrame(120, 80, 200, -60);
    ellipse->lineWidth = 3;
    ellipse->color = 255;

    auto rectangle = std::make_unique<CRectangle>();
    // Two points are stored as start and difference: from 200,150 to 100,50 gives the rect
    // 200,150,-100,-100.
    rectangle->SetPoints({200, 150}, {100, 50});

    auto arrow = std::make_unique<CArrow>();
    arrow->SetFrame(10, 10, 90, 40);

    auto comment = std::make_unique<CComment>();
    comment->SetFrame(10, 20, 150, 40);
    comment->text = QStringLiteral("a < b & c > \"d\" 'e'\r\nligne 2");
    comment->background = -1;
    comment->fontName = QStringLiteral("DejaVu Sans");
    comment->bold = 1;

    auto scale = std::make_unique<CScale>();
    scale->SetFrame(100, 700, 250, 0);
    scale->size = 12.5;
    scale->unit = QStringLiteral("<µm>");

    auto bigScale = std::make_unique<CScale>();
    // Sizes are written with six significant digits, so 1234567 becomes 1.23457e+06. Reading that
    // back gives 1234570, which writes the same text again: the round trip keeps the text, not the
    // exact value.
    bigScale->size = 1234567;
    bigScale->objective = 100;

    auto ruler = std::make_unique<CRuler>();
    ruler->SetFrame(0, 0, 100, 0);
    ruler->text = QStringLiteral("10 µm"); // a measurement is never stored

    auto counter = std::make_unique<CCounter>();
    // The counter is 10 by 10, so centring it on 100,50 puts its corner at 95,45.
    counter->CenterOn({100, 50});

    auto green = std::make_unique<CCounter>();
    green->SetFrame(1, 2, 10, 10);
    // The color element of a counter holds the index of its group, here 1, and not a colour value
    // as in the other shapes.
    green->SetColorIndex(1);

    auto noFont = std::make_unique<CRuler>();
    // With an empty name the whole font element is left out, not written with an empty attribute.
    noFont->fontName.clear();

    struct Case {
        const CShape& shape;
        QString xml;
        bool readBack = true;
    };
    const Case cases[] = {
        {*line, "<line><points>10,20,30,40,50,60</points><width>1</width><color>0</color>" + kDefaultFont +
                    "</line>\n"},
        {*polygon, "<polygon><points>-5,7</points><width>2</width><color>255</color>" + kDefaultFont + "</polygon>\n"},
        {*ellipse, "<ellipse><rect>120,80,200,-60</rect><width>3</width><color>255</color></ellipse>\n"},
        {*rectangle, "<rectangle><rect>200,150,-100,-100</rect><width>1</width><color>0</color></rectangle>\n"},
        {*arrow, "<arrow><rect>10,10,90,40</rect><width>1</width><color>0</color><arrow>1</arrow></arrow>\n"},
        {*comment, QStringLiteral("<comment><text>a &lt; b &amp; c &gt; &quot;d&quot; &apos;e&apos;\r\nligne 2</text>"
                                  "<rect>10,20,150,40</rect><font name=\"DejaVu Sans\" size=\"18\" bold=\"1\" "
                                  "italic=\"0\" underlined=\"0\"/><color>0</color>"
                                  "<backgroundColor>-1</backgroundColor></comment>\n")},
        {*scale, "<scale><objective>4</objective><size>12.5</size><unit>&lt;µm&gt;</unit>"
                 "<rect>100,700,250,0</rect>" + kDefaultFont + "<color>255</color></scale>\n"},
        {*bigScale, "<scale><objective>100</objective><size>1.23457e+06</size><unit>µm</unit>"
                    "<rect>0,0,0,0</rect>" + kDefaultFont + "<color>255</color></scale>\n"},
        {*ruler, "<ruler><rect>0,0,100,0</rect>" + kDefaultFont + "<color>255</color></ruler>\n"},
        {*counter, QStringLiteral("<counter><rect>95,45,10,10</rect><color>0</color></counter>\n")},
        {*green, QStringLiteral("<counter><rect>1,2,10,10</rect><color>1</color></counter>\n")},
        // Read back, a missing font element leaves the default font.
        {*noFont, QStringLiteral("<ruler><rect>0,0,0,0</rect><color>255</color></ruler>\n"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape.WriteXml(), c.xml);
        if (!c.readBack)
            continue;
        // Read back, the element writes the same text again.
        auto copy = ReadShape(c.xml.trimmed());
        // WriteXml ends the element with a newline, which trimmed() removes before parsing. The
        // comparison below uses the untrimmed text again.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->WriteXml(), c.xml);
        EXPECT_EQ(copy->completed, 1);
        EXPECT_EQ(copy->bounds, c.shape.bounds) << c.xml.toStdString();
    }
}

TEST(ShapeXml, NumbersInFilesKeepThePointUnderAFrenchInterface)
{
    // The language must be set before the scale is written and read. The file keeps 12.5 in either
    // language, while the label built on reading shows 12,5.
    InterfaceLanguage french(false);
    CScale scale;
    scale.size = 12.5;
    EXPECT_TRUE(scale.WriteXml().contains(QStringLiteral("<size>12.5</size>")));
    auto copy = ReadShape(scale.WriteXml());
    EXPECT_DOUBLE_EQ(static_cast<CScale&>(*copy).size, 12.5);
    EXPECT_EQ(copy->text, QStringLiteral("12,5 µm"));
}

TEST(ShapeXml, ReadsTheTextsOfTextBoxesAndScales)
{
    auto box = ReadShape(QStringLiteral("<comment><text>x &lt; y &amp;&amp; z</text><rect>1,2,3,4</rect>"
                                        "<backgroundColor>-1</backgroundColor></comment>"));
    EXPECT_EQ(box->text, QStringLiteral("x < y && z"));
    EXPECT_EQ(static_cast<CComment&>(*box).background, -1);

    // Without a text child the default text stays, in the interface's language.
    {
        // The block ends the life of the language object, so the French text expected after it is
        // read without the English setting.
        InterfaceLanguage english(true);
        EXPECT_EQ(ReadShape(QStringLiteral("<comment><rect>1,2,3,4</rect></comment>"))->text,
                  QStringLiteral("New text box"));
    }
    EXPECT_EQ(ReadShape(QStringLiteral("<comment><rect>1,2,3,4</rect></comment>"))->text,
              QStringLiteral("Nouvelle zone de texte"));

    // The unknown element and the loose text between children must be skipped without stopping the
    // reading: the font that follows them still has to take effect.
    auto scale = ReadShape(QStringLiteral("<scale><objective>40</objective><size>0.5</size><unit>mm</unit>"
                                          "<rect>5,6,70,0</rect><color>65280</color><bogus>1</bogus>"
                                          "text between<font name=\"Arial\" size=\"9\" italic=\"1\"/></scale>"));
    const auto& s = static_cast<const CScale&>(*scale);
    EXPECT_EQ(s.objective, 40);
    EXPECT_EQ(s.objectiveLabel, QStringLiteral("40×"));
    EXPECT_EQ(s.size, 0.5);
    EXPECT_EQ(s.unit, QStringLiteral("mm"));
    EXPECT_EQ(s.text, QStringLiteral("0.5 mm"));
    EXPECT_EQ(s.color, 65280);
    EXPECT_EQ(s.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(s.fontSize, 9);
    EXPECT_EQ(s.italic, 1);
    EXPECT_EQ(s.bold, 0); // an attribute left out keeps its value
    // -1 means that no relative length is waiting to be applied.
    EXPECT_EQ(s.relative, -1.0);
}

// The picture size goes in attributes of the scale element, which readers that know only the
// child elements pass over; a scale without one is written as before.
TEST(ShapeXml, ScaleKeepsThePictureSizeInAttributes)
{
    CScale scale;
    scale.SetFrame(150, 400, 312, 0);
    const QString without = scale.WriteXml();
    EXPECT_TRUE(without.startsWith(QStringLiteral("<scale><objective>4</objective>")));
    scale.picture = QSize(2592, 1944);
    const QString with = scale.WriteXml();
    EXPECT_EQ(with, QStringLiteral("<scale pictureWidth=\"2592\" pictureHeight=\"1944\">") + without.mid(7));
    EXPECT_EQ(static_cast<CScale&>(*ReadShape(with)).picture, QSize(2592, 1944));

    struct Case {
        const char* attributes;
        std::optional<QSize> picture;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {" pictureHeight=\"960\" pictureWidth=\"1280\"", QSize(1280, 960)},
        {" pictureWidth=\"1280\"", std::nullopt},
        {" pictureWidth=\"1\" pictureHeight=\"1\"", QSize(1, 1)},
        {" pictureWidth=\"0\" pictureHeight=\"960\"", std::nullopt},
        {" pictureWidth=\"-1280\" pictureHeight=\"960\"", std::nullopt},
        {" pictureWidth=\"wide\" pictureHeight=\"960\"", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString xml = QStringLiteral("<scale") + QString::fromUtf8(c.attributes) +
                            QStringLiteral("><size>2</size><rect>1,2,30,0</rect></scale>");
        auto read = ReadShape(xml);
        EXPECT_EQ(static_cast<CScale&>(*read).picture, c.picture) << xml.toStdString();
        EXPECT_EQ(read->dx, 30);
    }
}

TEST(ShapeXml, OlderPointForms)
{
    struct Case {
        const char* xml;
        int x, y, dx, dy;
    };
    // In the points form the second pair is an end point, so 1,2,31,-8 gives the extent 30,-10; in
    // a rect it is the extent itself. A counter's single point is its centre: 100,50 gives 95,45.
    // Numbers beyond the fourth are ignored, and the x in the last case counts as 0.
    const Case cases[] = {
        {"<arrow><points>1,2,31,-8</points></arrow>", 1, 2, 30, -10},
        {"<ruler><points>10,10,10,60,99</points></ruler>", 10, 10, 0, 50},
        {"<scale><points>5,6</points><relative>0.25</relative></scale>", 5, 6, 0, 0},
        {"<counter><points>100,50</points></counter>", 95, 45, 10, 10},
        // Whichever of points and rect comes last gives the frame.
        {"<arrow><points>1,2,3,4</points><rect>7,8,9,10</rect></arrow>", 7, 8, 9, 10},
        {"<arrow><rect>7,8,9,10</rect><points>1,2,3,4</points></arrow>", 1, 2, 2, 2},
        {"<rectangle><rect> 4, x,-3,2,99</rect></rectangle>", 4, 0, -3, 2},
    };
    for (const Case& c : cases) {
        auto shape = ReadShape(QString::fromUtf8(c.xml));
        EXPECT_EQ(shape->x, c.x) << c.xml;
        EXPECT_EQ(shape->y, c.y) << c.xml;
        EXPECT_EQ(shape->dx, c.dx) << c.xml;
        EXPECT_EQ(shape->dy, c.dy) << c.xml;
        // The handles must follow the frame that was read: handle 7 lies at the far x, start plus
        // extent.
        EXPECT_EQ(shape->handles[7].anchorX, c.x + c.dx) << c.xml;
    }
    // A relative length is a fraction of the image diagonal, so reading can only store it; dx
    // stays 0 until ApplyRelative gets the image size. Applying it resets the fraction to -1,
    // which is why the test sets it again before the second call.
    auto scale = ReadShape(QStringLiteral("<scale><points>5,6</points><relative>0.25</relative></scale>"));
    auto& s = static_cast<CScale&>(*scale);
    EXPECT_EQ(s.relative, 0.25);
    s.ApplyRelative(QSize(3, -4)); // a diagonal of 5 pixels: round(1.25) = 1
    EXPECT_EQ(s.dx, 1);
    EXPECT_EQ(s.dy, 0);
    EXPECT_EQ(s.relative, -1.0);
    s.relative = 10;
    s.ApplyRelative(std::nullopt); // no image: a diagonal of about 1.41
    EXPECT_EQ(s.dx, 14);
}

TEST(ShapeXml, PointListsOfLines)
{
    // The 3 has no partner and is dropped without an error, leaving the single point 1,2.
    auto odd = ReadShape(QStringLiteral("<line><points>1,2,3</points></line>"));
    EXPECT_EQ(static_cast<CLine&>(*odd).points, std::vector<QPoint>({{1, 2}}));
    // An empty list is valid for a line or polygon, unlike for the shapes that need a frame, and
    // the width after it is still read.
    auto empty = ReadShape(QStringLiteral("<polygon><points></points><width>4</width></polygon>"));
    EXPECT_EQ(static_cast<CLine&>(*empty).pointCount(), 0);
    EXPECT_EQ(empty->lineWidth, 4);

    QString many;
    // Ten pairs too many: the list is cut at kMaxPoints without an error, keeping the first ones.
    // As the pairs are i,-i counted from 0, the last point kept is kMaxPoints - 1, 1 - kMaxPoints.
    for (int i = 0; i < CLine::kMaxPoints + 10; ++i)
        many += QStringLiteral("%1,%2,").arg(i).arg(-i);
    auto full = ReadShape("<line><points>" + many + "</points></line>");
    const auto& line = static_cast<CLine&>(*full);
    ASSERT_EQ(line.pointCount(), CLine::kMaxPoints);
    EXPECT_EQ(line.points.back(), QPoint(CLine::kMaxPoints - 1, 1 - CLine::kMaxPoints));
    EXPECT_EQ(line.dx, CLine::kMaxPoints - 1);
    // relPoints runs parallel to points, so the cut has to apply to both.
    EXPECT_EQ(line.relPoints.size(), line.points.size());
}

TEST(ShapeXml, ListsWithTooFewNumbersAreReportedMalformed)
{
    // A rect needs four numbers for each of these kinds. In the points form an arrow or ruler
    // needs two points, so 1,2 is too short for a ruler, while a comment, scale or counter needs
    // one point.
    const char* malformed[] = {
        "<rectangle><rect>1,2,3</rect></rectangle>",
        "<ellipse><width>5</width><rect/></ellipse>",
        "<arrow><points>1,2,3</points></arrow>",
        "<ruler><points>1,2</points></ruler>",
        "<comment><points>5</points></comment>",
        "<scale><points></points></scale>",
        "<counter><points>7</points></counter>",
        "<counter><rect>1,2,3</rect></counter>",
        "<comment><rect>,,</rect></comment>",
    };
    for (const char* text : malformed) {
        // Starts as true, so the check passes only if ReadShape has stored a refusal.
        bool ok = true;
        auto shape = ReadShape(QString::fromUtf8(text), &ok);
        EXPECT_FALSE(ok) << text;
    }
    // The children read before the bad one keep their effect.
    bool ok = true;
    auto ellipse = ReadShape(QStringLiteral("<ellipse><width>5</width><rect/></ellipse>"), &ok);
    EXPECT_EQ(ellipse->lineWidth, 5);
    // Non-numeric entries are zeros, not errors.
    auto zeros = ReadShape(QStringLiteral("<ruler><points>a,b,c,d</points></ruler>"));
    EXPECT_EQ(zeros->dx, 0);
}

TEST(ShapeXml, CounterGroupOutsideTheFiveBecomesTheFirst)
{
    struct Case {
        const char* xml;
        int group;
        int color;
    };
    const Case cases[] = {
        {"<counter><rect>0,0,10,10</rect><color>3</color></counter>", 3, 0xFF00FF},
        {"<counter><rect>0,0,10,10</rect><color>4</color></counter>", 4, 0x00FFFF}, // the last group
        {"<counter><rect>0,0,10,10</rect><color>5</color></counter>", 0, 0x0000FF}, // one past it
        {"<counter><rect>0,0,10,10</rect><color>7</color></counter>", 0, 0x0000FF},
        {"<counter><rect>0,0,10,10</rect><color>-1</color></counter>", 0, 0x0000FF},
        {"<counter><rect>0,0,10,10</rect></counter>", 0, 0}, // no colour: the base black stays
    };
    for (const Case& c : cases) {
        auto shape = ReadShape(QString::fromUtf8(c.xml));
        EXPECT_EQ(static_cast<CCounter&>(*shape).colorIndex, c.group) << c.xml;
        EXPECT_EQ(shape->color, c.color) << c.xml;
    }
}

TEST(ShapeXml, TextBoxGivenOnlyAPositionIsSizedToItsText)
{
    // The text and the font come after the position, so the box can be measured only once all
    // children are read; measuring at the points element would use the default text and font.
    auto shape = ReadShape(QStringLiteral("<comment><points>40,50</points><text>Noyau cellulaire\r\nNucléole</text>"
                                          "<font name=\"DejaVu Sans\" size=\"12\"/></comment>"));
    EXPECT_EQ(shape->x, 40);
    EXPECT_EQ(shape->y, 50);
    // The limits are loose because glyph widths and line heights depend on the font actually
    // found.
    EXPECT_GT(shape->dx, 60);
    EXPECT_LT(shape->dx, 200);
    EXPECT_GT(shape->dy, 30); // two lines of 16 pixels
    EXPECT_LT(shape->dy, 60);
    // The measured box holds the whole text: nothing is trimmed when it is drawn.
    const QStringList lines = ShownLines(shape->text, *MakeShapeFont(*shape),
                                         QRectF(0, 0, shape->dx, shape->dy), {TextAlign::Near, TextAlign::Near, true});
    EXPECT_EQ(lines, QStringList({QStringLiteral("Noyau cellulaire"), QStringLiteral("Nucléole")}));

    // A rect after the position takes over; the size still follows the text afterwards.
    auto sized = ReadShape(QStringLiteral("<comment><points>1,1</points><rect>5,5,300,300</rect></comment>"));
    EXPECT_EQ(sized->x, 5);
    EXPECT_LT(sized->dx, 300);
}

TEST(ShapeXml, LegendBecomesATextBoxAndAnArrowFromItsEdge)
{
    // At most one flag is set per case; with none set, the arrow starts at the middle of the box.
    struct Case {
        const char* what;
        QPoint end;
        bool left, right, above, below; // where the start must sit on the box
    };
    // The end 900,20 lies both to the right of the box and above it, and the right edge is
    // expected: the sides are decided before top and bottom. Top and bottom apply when the end's x
    // falls within the box, as 120 does.
    const Case cases[] = {
        {"end left of the box", {10, 130}, true, false, false, false},
        {"end right of the box", {900, 20}, false, true, false, false},
        {"end above", {120, 20}, false, false, true, false},
        {"end right below", {120, 400}, false, false, false, true},
        {"end inside", {105, 105}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first pair places the box, the second is where the arrow points.
        const QString xml = QStringLiteral("<legend><text>Cellule</text><points>100,100,%1,%2</points>"
                                           "<color>255</color></legend>")
                                .arg(c.end.x())
                                .arg(c.end.y());
        auto parsed = ParseXml(xml);
        LegendShapes legend;
        ASSERT_TRUE(ReadLegend(parsed->m_root, legend));
        // The size comes from measuring the text, so the expected start is worked out from the
        // actual bounds instead of fixed numbers.
        const ShapeRect& b = legend.box->bounds;
        ASSERT_GT(b.width, 0);
        ASSERT_GT(b.height, 0);
        EXPECT_EQ(legend.arrow->End(), c.end);
        EXPECT_EQ(legend.arrow->arrowHead, 1);
        EXPECT_EQ(legend.arrow->color, 255);
        const QPoint start = legend.arrow->Start();
        // Integer division drops the half pixel of an odd size, and the arrow's start must be
        // rounded the same way to match.
        const int middleX = b.left + b.width / 2, middleY = b.top + b.height / 2;
        QPoint expected(middleX, middleY);
        if (c.left)
            expected = {b.left, middleY};
        if (c.right)
            expected = {b.left + b.width, middleY};
        if (c.above)
            expected = {middleX, b.top};
        if (c.below)
            expected = {middleX, b.top + b.height};
        EXPECT_EQ(start, expected);
    }
    // A legend needs both pairs; with the position alone there is no end for the arrow, and
    // reading is refused.
    auto bad = ParseXml(QStringLiteral("<legend><points>1,2</points></legend>"));
    LegendShapes legend;
    EXPECT_FALSE(ReadLegend(bad->m_root, legend));
}

} // namespace
