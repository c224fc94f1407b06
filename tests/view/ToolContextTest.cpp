#include "app/CommandIds.h"
#include "document/CDoc.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "view/AreaTool.h"
#include "view/EditingTools.h"
#include "view/ToolContext.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A context with no view behind it: a document of its own, the gesture and the defaults
// as plain values, and a record of every step a tool asked for.
class FakeContext : public ToolContext {
public:
    CDoc& Document() const override { return doc; }
    ToolGesture& Gesture() override { return gesture; }
    const ToolDefaults& Defaults() const override { return defaults; }
    int CounterGroup() const override { return 3; }

    CShape* BeginShape(std::unique_ptr<CShape> shape) override
    {
        CShape* kept = doc.AdoptShape(std::move(shape));
        doc.AddShape(kept);
        ++begun;
        return kept;
    }
    CShape* CreateShape(std::unique_ptr<CShape> shape) override { return BeginShape(std::move(shape)); }
    // As the view ends a gesture: the shape finished and selected, the gesture cleared.
    void EndOperation() override
    {
        if (CShape* shape = gesture.activeShape) {
            shape->completed = 1;
            doc.SelectOnly(shape);
        }
        gesture.activeShape = nullptr;
        ++ended;
    }
    void EditProperties(CShape& shape) override { edited.push_back(&shape); }
    void Properties() override { ++propertiesAsked; }
    void ZoomAt(QPoint page, QPoint client, int steps) override { zooms.push_back({page, client, steps}); }

    // The view's part of a drag: the press point noted after the press, the release
    // preceded by a move to where it happened.
    void Drag(ViewTool& tool, QPoint from, QPoint to)
    {
        tool.Press(from);
        gesture.pressPoint = from;
        tool.Drag(to);
        tool.Release(to);
    }

    struct Zoom {
        QPoint page, client;
        int steps;
        bool operator==(const Zoom&) const = default;
    };
    mutable CDoc doc;
    ToolGesture gesture;
    ToolDefaults defaults;
    int begun = 0, ended = 0, propertiesAsked = 0;
    std::vector<CShape*> edited;
    std::vector<Zoom> zooms;
};

// Each drawing command's tool makes its kind of shape from the press to the release,
// styled from the context's defaults; only the text box and the scale open their editor.
TEST(ToolContext, DrawingToolsMakeTheirShapeFromTheDefaults)
{
    struct Case {
        int command;
        int kind;
        bool fromMeasureColour; // else the drawing colour and line width
        bool edited;
    };
    const Case cases[] = {
        {Cmd::kToolRectangle, kKindRectangle, false, false},
        {Cmd::kToolEllipse, kKindEllipse, false, false},
        {Cmd::kToolArrow, kKindArrow, false, false},
        {Cmd::kToolText, kKindComment, false, true},
        {Cmd::kToolNewScale, kKindScale, true, true},
        {Cmd::kToolRuler, kKindRuler, true, false},
    };
    for (const Case& c : cases) {
        FakeContext context;
        context.defaults.font.color = 0x00FF00;
        context.defaults.font.size = 30;
        context.defaults.measureColor = 0x0000FF;
        context.defaults.lineWidth = 4;
        ToolSet tools = MakeEditingTools(context);
        ASSERT_TRUE(tools.contains(c.command)) << c.command;
        context.Drag(*tools.at(c.command), {100, 120}, {220, 180});

        ASSERT_EQ(context.doc.m_shapes.size(), 1u) << c.command;
        const CShape& shape = *context.doc.m_shapes.back();
        EXPECT_EQ(shape.kind, c.kind) << c.command;
        EXPECT_EQ(shape.bounds.left, 100) << c.command;
        EXPECT_EQ(shape.bounds.top, 120) << c.command;
        EXPECT_EQ(shape.bounds.width, 120) << c.command;
        EXPECT_EQ(shape.bounds.height, 60) << c.command;
        EXPECT_EQ(shape.color, c.fromMeasureColour ? 0x0000FF : 0x00FF00) << c.command;
        if (!c.fromMeasureColour && c.kind != kKindComment) {
            EXPECT_EQ(shape.lineWidth, 4) << c.command;
        }
        if (c.kind == kKindComment || c.fromMeasureColour) {
            EXPECT_EQ(shape.fontSize, 30) << c.command;
        }
        EXPECT_EQ(context.ended, 1) << c.command;
        EXPECT_EQ(context.edited.size(), c.edited ? 1u : 0u) << c.command;
    }
}

// The selection tool grabs the shape under the press, moves it with the drag through the
// shared gesture, and records one undoable move; a press on nothing deselects everything.
TEST(ToolContext, SelectionMovesAShapeAsOneStep)
{
    FakeContext context;
    auto rectangle = std::make_unique<CRectangle>();
    rectangle->SetPoints({100, 100}, {200, 160});
    rectangle->completed = 1;
    CShape* shape = rectangle.get();
    ASSERT_TRUE(context.doc.AddShape(std::move(rectangle)));
    ToolSet tools = MakeEditingTools(context);
    ViewTool& selection = *tools.at(Cmd::kToolSelect);

    context.Drag(selection, {150, 100}, {180, 140}); // grabbed on its top edge
    EXPECT_EQ(QPoint(shape->bounds.left, shape->bounds.top), QPoint(130, 140));
    EXPECT_TRUE(shape->selected);
    ASSERT_TRUE(context.doc.CanUndo());
    ASSERT_TRUE(context.doc.Undo());
    EXPECT_EQ(QPoint(shape->bounds.left, shape->bounds.top), QPoint(100, 100));
    EXPECT_FALSE(context.doc.CanUndo());

    // A click where it was pressed moves nothing and records nothing.
    context.Drag(selection, {150, 100}, {150, 100});
    EXPECT_FALSE(context.doc.CanUndo());
    EXPECT_TRUE(shape->selected);
    selection.Press({400, 400});
    EXPECT_FALSE(shape->selected);
    EXPECT_EQ(context.gesture.activeShape, nullptr);
    selection.DoubleClick({150, 130});
    EXPECT_EQ(context.propertiesAsked, 1);
}

// The area tool builds its polygon over several clicks: each release adds a vertex, the
// last one follows a hover, and a double click ends the gesture.
TEST(ToolContext, AreaToolAddsAVertexPerClick)
{
    FakeContext context;
    ToolSet tools = MakeEditingTools(context);
    ViewTool& area = *tools.at(Cmd::kToolArea);
    for (const QPoint vertex : {QPoint(100, 100), QPoint(300, 100), QPoint(300, 250)}) {
        area.Press(vertex);
        area.Release(vertex);
    }
    EXPECT_EQ(context.begun, 1) << "one polygon for every click";
    auto* polygon = dynamic_cast<CPolygon*>(context.gesture.activeShape);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->pointCount(), 4); // the start, then one per release
    EXPECT_EQ(polygon->bounds.height, 150);
    area.Hover({120, 240}); // the last vertex, not a new one
    EXPECT_EQ(polygon->pointCount(), 4);
    EXPECT_EQ(polygon->bounds.height, 140);
    area.DoubleClick({120, 240});
    EXPECT_EQ(context.ended, 1);
    EXPECT_EQ(AreaTool::PolygonOf(context.gesture), nullptr);
}

// The zoom tool zooms around the window point of the click, not its page point.
TEST(ToolContext, ZoomToolZoomsAroundTheClickedWindowPoint)
{
    FakeContext context;
    ToolSet tools = MakeEditingTools(context);
    ViewTool& zoom = *tools.at(Cmd::kToolZoom);
    context.gesture.client = {40, 30};
    zoom.Press({400, 300});
    zoom.RightPress({400, 300});
    using Zoom = FakeContext::Zoom;
    EXPECT_EQ(context.zooms, (std::vector<Zoom>{{{400, 300}, {40, 30}, 1}, {{400, 300}, {40, 30}, -1}}));
    EXPECT_EQ(zoom.Cursor({400, 300}), kCursorZoom);
    EXPECT_EQ(context.doc.m_shapes.size(), 0u);
}

} // namespace
