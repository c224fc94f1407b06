/*
 * Checks the one-line state string that a shape writes with GetState and takes back with SetState:
 * fields joined by bars, in an order that depends on the kind. The tests compare whole strings,
 * feed them to a second shape and confirm that a string with too few fields is refused without
 * changing the shape. Texts may themselves hold bars and line breaks, so escaping is tested both
 * through the shapes and directly on the helper functions. The size of a scale also depends on the
 * interface language, which an InterfaceLanguage object selects.
 */
#include "ShapeTesting.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "shapes/ShapeFactory.h"
#include "shapes/ShapeValues.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeState, EachKindWritesItsFieldsInOrder)
{
    CLine line;
    line.lineWidth = 3;
    line.color = 255;
    line.fontName = QStringLiteral("Arial");
    line.italic = 1;
    CPolygon polygon;
    polygon.lineWidth = 2;
    polygon.bold = 1;
    CEllipse ellipse;
    ellipse.lineWidth = 4;
    ellipse.color = 0x00FF00;
    CArrow arrow;
    arrow.lineWidth = 5;
    arrow.arrowHead = 0;
    CRuler ruler;
    ruler.fontSize = 12;
    ruler.underline = 1;
    CComment box;
    box.text = QStringLiteral("Ligne 1\r\nLigne 2");
    box.background = -1;
    CScale scale;
    scale.objective = 40;
    scale.size = 12.5;
    scale.unit = QStringLiteral("mm");
    CCounter counter;

    // The table holds references, so the shapes above must outlive it.
    struct Case {
        CShape& shape;
        const char* state;
    };
    // Fields left alone show the defaults: a line given width 3, colour 255, Arial and italic
    // keeps size 18 and zeros for bold and underline, hence 3|255|Arial|18|0|1|0. A line puts its
    // colour before the font fields, a ruler after them. A counter has no state at all.
    const Case cases[] = {
        {line, "3|255|Arial|18|0|1|0"},
        {polygon, "2|255|Verdana|18|1|0|0"},
        {ellipse, "4|65280"},
        {arrow, "5|0|0"},
        {ruler, "Verdana|12|0|0|1|255"},
        {box, "Ligne 1¤Ligne 2|Verdana|18|0|0|0|0|-1"},
        {scale, "40|12.5|mm|Verdana|18|0|0|0|255"},
        {counter, ""},
    };
    for (const Case& c : cases) {
        const QString state = c.shape.GetState();
        EXPECT_EQ(state, QString::fromUtf8(c.state));
        // Applied to a new shape of the same kind, the state gives the original's back.
        // Each case differs from a new shape, or a SetState that did nothing would pass.
        const std::unique_ptr<CShape> fresh = CreateShape(c.shape.elementName);
        // A failed ASSERT leaves the test, so a null shape is not dereferenced below. The kind
        // check then shows that elementName leads the factory back to the same kind.
        ASSERT_TRUE(fresh) << c.state;
        ASSERT_EQ(fresh->kind, c.shape.kind) << c.state;
        if (!state.isEmpty()) {
            EXPECT_NE(fresh->GetState(), state) << c.state;
        }
        // The counter's empty state must be refused, yet GetState still matches afterwards because
        // both are empty.
        EXPECT_EQ(fresh->SetState(state), !state.isEmpty()) << c.state;
        EXPECT_EQ(fresh->GetState(), state) << c.state;
    }
}

TEST(ShapeState, SetStateTakesTheFieldsAndRefusesShortStrings)
{
    CArrow arrow;
    ASSERT_TRUE(arrow.SetState(QStringLiteral("3|255|0")));
    EXPECT_EQ(arrow.lineWidth, 3);
    EXPECT_EQ(arrow.color, 255);
    EXPECT_EQ(arrow.arrowHead, 0);

    struct Short {
        std::unique_ptr<CShape> shape;
        const char* state;
    };
    // The first six strings are one field short: a line takes 7 and gets 6, a scale takes 9 and
    // gets 8. A counter has no fields to take, so it refuses even three.
    Short cases[] = {
        {std::make_unique<CLine>(), "1|2|Arial|4|5|6"},
        {std::make_unique<CRectangle>(), "7"},
        {std::make_unique<CArrow>(), "7|8"},
        {std::make_unique<CRuler>(), "Arial|1|1|1|1"},
        {std::make_unique<CComment>(), "texte|Arial|1|1|1|1|1"},
        {std::make_unique<CScale>(), "10|2|mm|Arial|1|1|1|1"},
        {std::make_unique<CCounter>(), "1|2|3"},
        {std::make_unique<CRectangle>(), ""},
    };
    for (Short& c : cases) {
        // A refusal must apply nothing: a field stored before the count is found too small would
        // show up here.
        const QString before = c.shape->GetState();
        EXPECT_FALSE(c.shape->SetState(QString::fromUtf8(c.state))) << c.state;
        EXPECT_EQ(c.shape->GetState(), before) << c.state;
    }
}

TEST(ShapeState, TextBoxTextsSurviveTheRoundTrip)
{
    // The last text mixes single \r and \n with a \r\n pair, and all must come back without being
    // normalised.
    const char* texts[] = {
        "Ligne 1\r\nLigne 2",
        "a|b||c|",                  // bars do not end the field
        "prix: 5¤ \\ chemin\\n|",   // a literal ¤ and backslashes stay as they are
        "\\",
        "",
        "fin de ligne\r\n",
        "\r\r\n\n",
    };
    for (const char* text : texts) {
        CComment box;
        box.text = QString::fromUtf8(text);
        // Colour and background follow both texts in the state, so a bar left unescaped in either
        // one would shift them and fail the checks below.
        box.fontName = QStringLiteral("Font|Name");
        box.color = 0x123456;
        box.background = -1;
        const QString state = box.GetState();
        CComment copy;
        ASSERT_TRUE(copy.SetState(state)) << text;
        EXPECT_EQ(copy.text, box.text) << state.toStdString();
        EXPECT_EQ(copy.fontName, box.fontName);
        EXPECT_EQ(copy.color, 0x123456);
        EXPECT_EQ(copy.background, -1);
    }
    // A line break is shown as ¤ in the state.
    CComment box;
    box.text = QStringLiteral("a\r\nb|c");
    EXPECT_TRUE(box.GetState().startsWith(QStringLiteral("a¤b\\|c|")));
}

TEST(ShapeState, ScaleStateFollowsTheInterfaceDecimalSeparator)
{
    for (bool english : {false, true}) {
        InterfaceLanguage language(english);
        CScale scale;
        scale.size = 2.5;
        scale.unit = QStringLiteral("µm|x");
        const QString state = scale.GetState();
        EXPECT_EQ(state, english ? QStringLiteral("4|2.5|µm\\|x|Verdana|18|0|0|0|255")
                                 : QStringLiteral("4|2,5|µm\\|x|Verdana|18|0|0|0|255"));
        CScale copy;
        // The state starts with the one-digit objective 4, so mid(1) drops just that digit and
        // 4|2.5|... becomes 60|2.5|...
        ASSERT_TRUE(copy.SetState(QStringLiteral("60") + state.mid(1)));
        EXPECT_EQ(copy.objective, 60);
        EXPECT_EQ(copy.size, 2.5);
        EXPECT_EQ(copy.unit, QStringLiteral("µm|x"));
        // The labels follow the state.
        EXPECT_EQ(copy.objectiveLabel, QStringLiteral("60×"));
        EXPECT_EQ(copy.text, english ? QStringLiteral("2.5 µm|x") : QStringLiteral("2,5 µm|x"));
    }
}

TEST(ShapeState, EscapingOnlyTouchesBarsBackslashesAndLineBreaks)
{
    EXPECT_EQ(EscapeStateText(QStringLiteral("plain text, 1.5")), QStringLiteral("plain text, 1.5"));
    // Splitting keeps the escapes, which are undone later for a single field. The bar after c does
    // separate, because the backslash before it is itself escaped.
    EXPECT_EQ(SplitState(u"a\\|b|c\\\\|d"), QStringList({"a\\|b", "c\\\\", "d"}));
    EXPECT_EQ(UnescapeStateText(u"a\\|b¤c\\\\"), QStringLiteral("a|b\r\nc\\"));
}

} // namespace
