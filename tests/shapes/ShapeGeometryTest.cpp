/*
 * Checks the shapes without drawing them: frames, bounds, handles, resizing, default sizes and hit
 * tests, plus the small functions that read and format stored values. A frame is a start point
 * with signed extents, so a shape drawn up or left keeps negative extents while its bounds are the
 * upright box around it. Changing the frame or moving a handle has to refresh bounds and handles
 * together, which the tests check after each step. Lines and polygons derive the frame from their
 * points, and resizing works the other way round, from the frame to the points.
 */
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "shapes/ShapeValues.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The start point and signed extents; (200, 150, -100, -100) reaches to (100, 50).
struct Frame {
    int x, y, dx, dy;
};

void ExpectFrame(const CShape& shape, Frame f)
{
    EXPECT_EQ(shape.x, f.x);
    EXPECT_EQ(shape.y, f.y);
    EXPECT_EQ(shape.dx, f.dx);
    EXPECT_EQ(shape.dy, f.dy);
}

// The character at position i stands for handle i, so "100000010" means that only handles 0 and 7
// show.
std::string Visible(const CShape& shape)
{
    std::string out;
    for (const Handle& h : shape.handles)
        out += h.visible ? '1' : '0';
    return out;
}

// The same layout with one digit per cursor number, which works as long as the numbers stay below
// 10.
std::string Cursors(const CShape& shape)
{
    std::string out;
    for (const Handle& h : shape.handles)
        out += char('0' + h.cursor);
    return out;
}

TEST(ShapeBase, DefaultsAndKinds)
{
    // The plain base class has no kind, no element name and no state of its own, so SetState
    // refuses any text with false.
    CShape base;
    EXPECT_EQ(base.kind, -1);
    EXPECT_EQ(QString::fromUtf16(base.elementName), QString());
    EXPECT_EQ(base.lineWidth, 1);
    EXPECT_EQ(base.color, 0);
    EXPECT_EQ(base.fontName, QStringLiteral("Verdana"));
    EXPECT_EQ(base.fontSize, 18);
    // The sum checks five flags at once; it is 0 when all of them are 0.
    EXPECT_EQ(base.bold + base.italic + base.underline + base.completed + base.selected, 0);
    EXPECT_EQ(base.resizable, 1);
    EXPECT_TRUE(base.text.isEmpty());
    EXPECT_EQ(base.GetState(), QString());
    EXPECT_FALSE(base.SetState(QStringLiteral("1|2")));
    EXPECT_EQ(base.WriteXml(), QString());

    struct KindCase {
        std::unique_ptr<CShape> shape;
        int kind;
        const char16_t* name;
        int color;
    };
    // A plain array takes over the unique_ptrs directly; a vector filled from such a list would
    // have to copy them. The kinds run from 0 to 8, and scale, ruler and polygon start in red,
    // 255.
    KindCase kinds[] = {
        {std::make_unique<CLine>(), 0, u"line", 0},        {std::make_unique<CRectangle>(), 1, u"rectangle", 0},
        {std::make_unique<CEllipse>(), 2, u"ellipse", 0},  {std::make_unique<CArrow>(), 3, u"arrow", 0},
        {std::make_unique<CComment>(), 4, u"comment", 0},  {std::make_unique<CScale>(), 5, u"scale", 255},
        {std::make_unique<CRuler>(), 6, u"ruler", 255},    {std::make_unique<CPolygon>(), 7, u"polygon", 255},
        {std::make_unique<CCounter>(), 8, u"counter", 0},
    };
    for (const KindCase& k : kinds) {
        EXPECT_EQ(k.shape->kind, k.kind);
        EXPECT_EQ(QString::fromUtf16(k.shape->elementName), QString::fromUtf16(k.name));
        EXPECT_EQ(k.shape->color, k.color) << k.kind;
    }
    EXPECT_EQ(CArrow().arrowHead, 1);
    // Ruler and scale differ in this flag: bars at the ends of the ruler, arrow heads on the
    // scale.
    EXPECT_EQ(CRuler().arrowEnds, 0);
    EXPECT_EQ(CScale().arrowEnds, 1);
    EXPECT_EQ(CCounter().resizable, 0);
    EXPECT_EQ(CComment().background, 0x00FFFFFF);
}

// One shape with its input frame and the expected results; visible and cursors are the strings
// built by Visible and Cursors.
struct HandleCase {
    const char* what;
    std::unique_ptr<CShape> shape;
    Frame frame;
    ShapeRect bounds;
    const char* visible;
    const char* cursors;
};

TEST(ShapeBase, FrameGivesBoundsHandlesAndCursors)
{
    // The middle handles of a side hide when it is short: at 30 wide handles 1 and 6 go, at 32
    // they show, and at 31 high handles 3 and 4 go. When exactly one extent is negative, the
    // diagonal cursors 3 and 5 change places; with both negative they stay. The line-like shapes
    // show only their two ends, and the counter shows corners that all use cursor 2. Handle 8 is
    // never shown.
    HandleCase cases[] = {
        {"down-right", std::make_unique<CRectangle>(), {10, 20, 100, 50}, {10, 20, 100, 50}, "111111110", "543663452"},
        {"drawn up-left", std::make_unique<CRectangle>(), {200, 150, -100, -100}, {100, 50, 100, 100}, "111111110",
         "543663452"},
        {"30 × 40", std::make_unique<CRectangle>(), {0, 0, 30, 40}, {0, 0, 30, 40}, "101111010", "543663452"},
        {"32 × 31", std::make_unique<CRectangle>(), {0, 0, 32, -31}, {0, -31, 32, 31}, "111001110", "345665432"},
        {"50 × -20", std::make_unique<CRectangle>(), {0, 0, 50, -20}, {0, -20, 50, 20}, "111001110", "345665432"},
        {"flat", std::make_unique<CRectangle>(), {5, 5, 0, 40}, {5, 5, 0, 40}, "101111010", "543663452"},
        {"counter", std::make_unique<CCounter>(), {95, 45, 10, 10}, {95, 45, 10, 10}, "101001010", "222222222"},
        {"arrow", std::make_unique<CArrow>(), {0, 0, 50, 0}, {0, 0, 50, 0}, "100000010", "543663452"},
        {"ruler going up-right", std::make_unique<CRuler>(), {0, 0, 80, -80}, {0, -80, 80, 80}, "100000010",
         "345665432"},
        {"scale", std::make_unique<CScale>(), {0, 0, 100, 100}, {0, 0, 100, 100}, "100000010", "543663452"},
    };
    for (HandleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetPoints takes two points, so the extents are added to the start to get the end.
        c.shape->SetPoints({c.frame.x, c.frame.y}, {c.frame.x + c.frame.dx, c.frame.y + c.frame.dy});
        ExpectFrame(*c.shape, c.frame);
        EXPECT_EQ(c.shape->bounds, c.bounds);
        EXPECT_EQ(Visible(*c.shape), c.visible);
        EXPECT_EQ(Cursors(*c.shape), c.cursors);
    }
}

TEST(ShapeBase, HandleAnchorsUseTruncatedHalves)
{
    CRectangle shape;
    // Odd negative extents show the rounding: -101 / 2 is cut to -50, giving 150, and -99 / 2 to
    // -49, giving 101. Rounding down would give 149 and 100.
    shape.SetFrame(200, 150, -101, -99);
    // Handles go row by row: three on the starting edge, two at the sides, three on the far edge.
    // Handle 8 shares the start point with handle 0 and moves the whole shape.
    const int expected[9][2] = {{200, 150}, {150, 150}, {99, 150}, {200, 101}, {99, 101},
                                {200, 51},  {150, 51},  {99, 51},  {200, 150}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(shape.handles[i].anchorX, expected[i][0]) << i;
        EXPECT_EQ(shape.handles[i].anchorY, expected[i][1]) << i;
        // The grab box is 8 × 8 with the anchor 4 pixels in from its left and top.
        EXPECT_EQ(shape.handles[i].box, (ShapeRect{expected[i][0] - 4, expected[i][1] - 4, 8, 8})) << i;
    }
}

TEST(ShapeBase, MoveHandleMovesTheGrabbedEdges)
{
    // A handle moves only the edges it touches. Dragging handle 0 to (120, 130) leaves right at
    // 150 and bottom at 160, so the extents become 30 and 30. Handle 8 moves the start and keeps
    // the extents; indexes 9 and -1 change nothing.
    struct MoveCase {
        int index;
        QPoint point;
        Frame expected;
    };
    // Frame (100, 100, 50, 60): edges left 100, top 100, right 150, bottom 160.
    const MoveCase cases[] = {
        {0, {120, 130}, {120, 130, 30, 30}},  {1, {120, 130}, {100, 130, 50, 30}},
        {2, {120, 130}, {100, 130, 20, 30}},  {3, {120, 130}, {120, 100, 30, 60}},
        {4, {120, 130}, {100, 100, 20, 60}},  {5, {120, 130}, {120, 100, 30, 30}},
        {6, {120, 130}, {100, 100, 50, 30}},  {7, {120, 130}, {100, 100, 20, 30}},
        {8, {10, 20}, {10, 20, 50, 60}},      {9, {10, 20}, {100, 100, 50, 60}},
        {-1, {10, 20}, {100, 100, 50, 60}},   {3, {200, 0}, {200, 100, -50, 60}}, // past the right edge: mirrored
        {7, {40, 30}, {100, 100, -60, -70}},
    };
    for (const MoveCase& c : cases) {
        // A new shape for each case, so that one move does not build on another.
        CRectangle shape;
        shape.SetFrame(100, 100, 50, 60);
        shape.MoveHandle(c.index, c.point);
        SCOPED_TRACE(c.index);
        ExpectFrame(shape, c.expected);
        // The bounds stay positive even where the frame is mirrored.
        EXPECT_EQ(shape.bounds.width, std::abs(c.expected.dx));
        EXPECT_EQ(shape.handles[7].anchorX, c.expected.x + c.expected.dx); // handles follow
    }
}

TEST(ShapeBase, ExtremeCoordinatesSaturateInsteadOfOverflowing)
{
    CComment shape;
    // Adding either extent to its start would overflow an int.
    shape.SetFrame(INT_MAX - 5, INT_MIN + 5, INT_MAX, INT_MIN);
    EXPECT_EQ(shape.bounds.left, INT_MAX - 5);
    // INT_MIN + 5 + INT_MIN is held at INT_MIN.
    EXPECT_EQ(shape.bounds.top, INT_MIN);
    EXPECT_EQ(shape.bounds.width, INT_MAX);
    // INT_MIN has no positive counterpart in an int, so the height stops at INT_MAX.
    EXPECT_EQ(shape.bounds.height, INT_MAX);
    shape.MoveHandle(8, {INT_MIN, INT_MAX});
    EXPECT_EQ(shape.x, INT_MIN);
    EXPECT_EQ(shape.y, INT_MAX);
    // Vertically the box begins at INT_MAX + INT_MIN = -1, so row 0 is inside and only x decides
    // these two checks.
    EXPECT_FALSE(shape.HitTest(-1, 0)); // x spans INT_MIN to -2
    EXPECT_TRUE(shape.HitTest(-2, 0));
}

TEST(ShapeBase, FinishCreationGivesDefaultExtents)
{
    struct FinishCase {
        const char* what;
        std::unique_ptr<CShape> shape;
        QPoint end;
        Frame expected;
        const char* visible;
    };
    // Boxes get 100 for each extent that is 0, so the flat text box keeps its 50 and becomes 100
    // high. Arrows, rulers and scales get the default only when both extents are 0, because a
    // level or upright line is a valid one.
    FinishCase cases[] = {
        {"rectangle click", std::make_unique<CRectangle>(), {10, 10}, {10, 10, 100, 100}, "111111110"},
        {"text box dragged flat", std::make_unique<CComment>(), {60, 10}, {10, 10, 50, 100}, "111111110"},
        {"arrow click", std::make_unique<CArrow>(), {10, 10}, {10, 10, 100, 100}, "100000010"},
        {"arrow to the right keeps dy 0", std::make_unique<CArrow>(), {60, 10}, {10, 10, 50, 0}, "100000010"},
        {"ruler upwards", std::make_unique<CRuler>(), {10, 0}, {10, 10, 0, -10}, "100000010"},
        {"scale click", std::make_unique<CScale>(), {10, 10}, {10, 10, 100, 100}, "100000010"},
    };
    for (FinishCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.shape->SetPoints({10, 10}, c.end);
        // Follows SetPoints, as the extents have to be known before the zero ones can be replaced.
        c.shape->FinishCreation();
        ExpectFrame(*c.shape, c.expected);
        EXPECT_EQ(c.shape->bounds.width, std::abs(c.expected.dx));
        EXPECT_EQ(Visible(*c.shape), c.visible);
    }
}

TEST(ShapeBase, BaseHitTestIncludesLeftAndTopEdgesOnly)
{
    CComment box;
    // The columns run from 10 to 39 and the rows from 20 to 59; 40 and 60 are already outside, so
    // boxes side by side do not share a pixel.
    box.SetFrame(10, 20, 30, 40);
    EXPECT_TRUE(box.HitTest(10, 20));
    EXPECT_TRUE(box.HitTest(39, 59));
    EXPECT_FALSE(box.HitTest(40, 30));
    EXPECT_FALSE(box.HitTest(20, 60));
    EXPECT_FALSE(box.HitTest(9, 30));
    CCounter dot;
    dot.CenterOn({100, 50});
    EXPECT_EQ(dot.bounds, (ShapeRect{95, 45, 10, 10}));
    EXPECT_TRUE(dot.HitTest(100, 50));
    // Centred on 100 with a width of 10, the counter covers 95 to 104.
    EXPECT_FALSE(dot.HitTest(105, 50));
}

// Adds the points one at a time, so the frame and the relative points are built up as in normal
// use.
std::unique_ptr<CLine> MakeLine(std::initializer_list<QPoint> points)
{
    auto line = std::make_unique<CLine>();
    for (QPoint p : points)
        line->AppendPoint(p);
    return line;
}

TEST(Line, FrameIsTheBoundingBoxOfThePoints)
{
    CLine line;
    line.AppendPoint({50, 40});
    line.AppendPoint({10, 90});
    line.AppendPoint({30, 20});
    // The smallest x and y are 10 and 20, the largest 50 and 90, hence extents of 40 and 70.
    ExpectFrame(line, {10, 20, 40, 70});
    // Replaces (30, 20), which alone held the top edge; the frame has to shrink to y = 40 as well
    // as grow to x = 100.
    line.ReplaceLastPoint({100, 60});
    ExpectFrame(line, {10, 40, 90, 50});
    line.RemoveLastPoint();
    ExpectFrame(line, {10, 40, 40, 50});
    // Relative points are fractions of the frame: (50 - 10) / 40 = 1 across and (90 - 40) / 50 = 1
    // down.
    EXPECT_FLOAT_EQ(line.relPoints[0].x, 1.0f);
    EXPECT_FLOAT_EQ(line.relPoints[1].y, 1.0f);
    line.RemoveLastPoint();
    // One point left gives a frame without extent, on that point.
    ExpectFrame(line, {50, 40, 0, 0});
    line.RemoveLastPoint();
    line.RemoveLastPoint(); // nothing left: no change, no crash
    EXPECT_EQ(line.pointCount(), 0);
    EXPECT_FALSE(line.HitTest(50, 40));

    CLine full;
    for (int i = 0; i < CLine::kMaxPoints; ++i)
        ASSERT_TRUE(full.AppendPoint({i, i % 7}));
    // A full line refuses the point with false. As x stays 0 and not -5, the frame is not touched
    // either.
    EXPECT_FALSE(full.AppendPoint({-5, -5}));
    EXPECT_EQ(full.pointCount(), CLine::kMaxPoints);
    EXPECT_EQ(full.x, 0);
}

TEST(Line, MoveHandleReplacesPointsProportionally)
{
    // The points lie at 0, 0.5 and 1 of the width, and a resize puts them back at those fractions.
    // Moving the right edge to 15 puts the middle at 12.5, which becomes 13; moving it to 5 puts
    // it at 7.5, which becomes 8. It is the final coordinate that is rounded, not the offset. A
    // flat line has only 0 as its vertical fraction, so it cannot be pulled taller.
    struct LineMove {
        const char* what;
        int index;
        QPoint point;
        std::vector<QPoint> expected;
    };
    // Points (10, 50) (70, 50) (130, 50): a flat line, frame (10, 50, 120, 0).
    const LineMove cases[] = {
        {"moved", 8, {20, 60}, {{20, 60}, {80, 60}, {140, 60}}},
        {"stretched right", 4, {250, 50}, {{10, 50}, {130, 50}, {250, 50}}},
        {"left edge past the right one: mirrored", 3, {250, 50}, {{250, 50}, {190, 50}, {130, 50}}},
        {"flat line pulled down stays flat", 7, {70, 90}, {{10, 50}, {40, 50}, {70, 50}}},
        {"odd width rounds halves away from zero", 4, {15, 50}, {{10, 50}, {13, 50}, {15, 50}}},
        {"negative odd width", 4, {5, 50}, {{10, 50}, {8, 50}, {5, 50}}},
    };
    for (const LineMove& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, since MoveHandle rewrites the points.
        auto line = MakeLine({{10, 50}, {70, 50}, {130, 50}});
        line->MoveHandle(c.index, c.point);
        EXPECT_EQ(line->points, c.expected);
    }
}

TEST(Line, RepeatedResizesDoNotAddUpRounding)
{
    auto line = MakeLine({{0, 0}, {33, 10}, {67, 20}, {100, 30}});
    const std::vector<QPoint> original = line->points;
    // Squeezed to 7 pixels the points lose detail, yet returning to 100 restores them exactly.
    // That works only because each resize starts from the stored fractions and not from the
    // rounded points. Handle 4 ignores the y of 15.
    for (int right : {7, 13, 3, 251, 99, 100})
        line->MoveHandle(4, {right, 15});
    EXPECT_EQ(line->points, original);
    // The top stays at 0 and the height becomes -30, so the points keep their order and only their
    // y values change sign.
    line->MoveHandle(6, {0, -30}); // bottom edge over the top: mirrored vertically
    EXPECT_EQ(line->points[0], QPoint(0, 0));
    EXPECT_EQ(line->points[3], QPoint(100, -30));
    line->RecomputeFrame(); // the next point change restores the bounding box
    ExpectFrame(*line, {0, -30, 100, 30});
}

TEST(HitTest, OutlinesAndAreasOfEachShape)
{
    CRectangle rectangle;
    rectangle.SetFrame(100, 100, 200, 200);
    CEllipse ellipse, mirrored;
    ellipse.SetFrame(100, 100, 200, 100);
    // Covers the same box as ellipse, from (100, 100) to (300, 200), but starts at the opposite
    // corner.
    mirrored.SetFrame(300, 200, -200, -100);
    auto line = MakeLine({{0, 0}, {100, 100}, {200, 0}});
    CPolygon triangle, twoPoints;
    for (QPoint p : {QPoint(0, 0), QPoint(200, 0), QPoint(0, 200)})
        triangle.AppendPoint(p);
    twoPoints.AppendPoint({0, 0});
    twoPoints.AppendPoint({100, 0});
    CArrow arrow;
    arrow.SetPoints({10, 10}, {110, 60});
    auto single = MakeLine({{5, 5}});

    // The cases refer to the shapes above without owning them, so the shapes have to outlive the
    // table.
    struct Case {
        const char* what;
        const CShape& shape;
        QPoint point;
        bool hit;
    };
    // A few pixels beside an outline still count. (52, 48) is 2.8 pixels from the freehand line
    // and hits, as does (102, 102), equally far outside the triangle's closing side; 5 pixels is
    // too far. The arrow's end gives way the same way: (113, 62) is 3.6 pixels off, (120, 65) is
    // 11.2. Of these shapes only the triangle is also hit well inside.
    const Case cases[] = {
        {"rectangle middle", rectangle, {200, 200}, false},
        {"3 px outside the rectangle's border", rectangle, {97, 200}, true},
        {"5 px outside the rectangle's border", rectangle, {200, 305}, false},
        {"ellipse outline", ellipse, {200, 103}, true},
        {"ellipse middle", ellipse, {200, 150}, false},
        {"mirrored ellipse outline", mirrored, {200, 103}, true},
        {"corner of the ellipse's frame", mirrored, {101, 101}, false},
        {"freehand line", *line, {52, 48}, true},
        {"inside the line's box, away from it", *line, {100, 20}, false},
        {"inside the triangle, far from its outline", triangle, {50, 50}, true},
        {"near the triangle's closing side", triangle, {102, 102}, true},
        {"outside the triangle", triangle, {120, 120}, false},
        {"two-point polygon is a line", twoPoints, {50, 3}, true},
        {"two-point polygon has no inside", twoPoints, {50, 20}, false},
        {"along the arrow", arrow, {60, 38}, true},
        {"4 px past the arrow's end", arrow, {113, 62}, true},
        {"well past the arrow's end", arrow, {120, 65}, false},
        {"a one-point line is hit nowhere", *single, {5, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape.HitTest(c.point.x(), c.point.y()), c.hit) << c.what;
}

TEST(ShapeValues, SplitReadAndFormat)
{
    // Empty parts are kept, so positions in a stored list do not shift, and an empty text gives
    // one empty part instead of none.
    EXPECT_EQ(SplitAny(u"1,,2", u","), QStringList({"1", "", "2"}));
    EXPECT_EQ(SplitAny(u"", u","), QStringList({""}));
    // Each character of the second argument is a separator by itself; the two do not have to
    // appear together.
    EXPECT_EQ(SplitAny(u"a|b,c", u",|"), QStringList({"a", "b", "c"}));

    struct IntCase {
        const char16_t* text;
        int value;
    };
    // Reads leading blanks, one sign and then digits up to the first other character, so "1.9"
    // gives 1. Without a digit right after the sign the result is 0, as in "- 3". Values too large
    // for an int stop at its limits.
    for (const IntCase& c : {IntCase{u"12", 12}, {u"  -7x", -7}, {u"+4", 4}, {u"\t\n 3", 3}, {u"1.9", 1},
                             {u"abc", 0}, {u"", 0}, {u"- 3", 0}, {u"99999999999", INT_MAX},
                             {u"-99999999999", INT_MIN}, {u"-2147483648", INT_MIN}})
        EXPECT_EQ(ReadInt(c.text), c.value) << QString::fromUtf16(c.text).toStdString();

    struct RealCase {
        const char16_t* text;
        char16_t point;
        double value;
    };
    // Only the given character counts as the decimal point: "1,5" read with a point stops at the
    // comma and gives 1. Hexadecimal input is accepted, and a unit after the number is ignored.
    for (const RealCase& c : {RealCase{u"2.5", u'.', 2.5}, {u" -1e3", u'.', -1000}, {u".5", u'.', 0.5},
                              {u"1,5", u'.', 1}, {u"1,5", u',', 1.5}, {u"2.5", u',', 2}, {u"x", u'.', 0},
                              {u"0x10", u'.', 16}, {u"12µm", u'.', 12}, {u"", u'.', 0}})
        EXPECT_DOUBLE_EQ(ReadReal(c.text, c.point), c.value) << QString::fromUtf16(c.text).toStdString();
    // Too large a real becomes infinity rather than stopping at a limit as integers do, so callers
    // can meet a value that is not finite.
    EXPECT_TRUE(std::isinf(ReadReal(u"1e999")));

    struct RealText {
        double value;
        const char* text;
    };
    // Six significant digits, with an exponent for large values and below 0.0001; 1234567
    // therefore does not come back exactly after being saved.
    for (const RealText& c : {RealText{0.5, "0.5"}, {1234567, "1.23457e+06"}, {12.5, "12.5"}, {1, "1"},
                              {0.0001, "0.0001"}, {0.00001, "1e-05"}, {-2.25, "-2.25"}})
        EXPECT_EQ(FileReal(c.value), QString::fromLatin1(c.text));

    EXPECT_EQ(ToArgb(0x0000FF), 0xFFFF0000u);
    // Stored colours keep red in the lowest byte and ARGB keeps blue there, so the outer bytes
    // change places: 40 becomes red and FF blue. The alpha is set to opaque.
    EXPECT_EQ(ToArgb(0x00FF8040), 0xFF4080FFu);
    EXPECT_EQ(ToArgb(-1), 0xFFFFFFFFu);
}

} // namespace
