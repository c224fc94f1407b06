#include "view/DrawingTool.h"

#include "app/CommandIds.h"
#include "document/CDoc.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CEllipse.h"
#include "shapes/CRectangle.h"
#include "shapes/CScale.h"
#include "view/ToolContext.h"

namespace {

template <class Shape>
std::unique_ptr<CShape> Drawn(const ToolDefaults& defaults)
{
    auto shape = std::make_unique<Shape>();
    shape->lineWidth = defaults.lineWidth;
    shape->color = int(defaults.font.color);
    return shape;
}

template <class Shape>
std::unique_ptr<CShape> Measuring(const ToolDefaults& defaults)
{
    auto shape = std::make_unique<Shape>();
    defaults.ApplyFont(*shape);
    shape->color = int(defaults.measureColor);
    return shape;
}

std::unique_ptr<CShape> TextBox(const ToolDefaults& defaults)
{
    auto shape = std::make_unique<CComment>();
    shape->background = CComment::kTransparent;
    shape->color = int(defaults.font.color);
    defaults.ApplyFont(*shape);
    return shape;
}

std::unique_ptr<CShape> Arrow(const ToolDefaults& defaults)
{
    auto shape = Drawn<CArrow>(defaults);
    static_cast<CArrow&>(*shape).arrowHead = 1;
    return shape;
}

struct DrawingToolRow {
    int command;
    DrawingTool::Maker make;
    DrawingTool::AfterRelease after;
};

// A command without a row here gets null from ForCommand, so its caller can look elsewhere.
const DrawingToolRow kDrawingTools[] = {
    {Cmd::kToolRectangle, Drawn<CRectangle>, DrawingTool::AfterRelease::Nothing},
    {Cmd::kToolEllipse, Drawn<CEllipse>, DrawingTool::AfterRelease::Nothing},
    {Cmd::kToolArrow, Arrow, DrawingTool::AfterRelease::Nothing},
    {Cmd::kToolText, TextBox, DrawingTool::AfterRelease::EditProperties},
    {Cmd::kToolNewScale, Measuring<CScale>, DrawingTool::AfterRelease::EditProperties},
    {Cmd::kToolRuler, Measuring<CRuler>, DrawingTool::AfterRelease::Nothing},
};

} // namespace

void DrawingTool::AddTo(ToolSet& tools, ToolContext& context)
{
    for (const DrawingToolRow& row : kDrawingTools)
        tools.emplace(row.command, std::make_unique<DrawingTool>(context, row.make, row.after));
}

void DrawingTool::Press(QPoint page)
{
    std::unique_ptr<CShape> made = m_make(m_context.Defaults());
    made->SetPoints(page, page);
    // A new scale is measured on this picture, so it remembers its size.
    if (auto* scale = made->kind == kKindScale ? dynamic_cast<CScale*>(made.get()) : nullptr)
        scale->picture = m_context.Document().MeasuredImageSize();
    m_context.Gesture().activeShape = m_context.BeginShape(std::move(made));
}

void DrawingTool::Drag(QPoint page)
{
    if (CShape* shape = m_context.Gesture().activeShape) {
        shape->MoveHandle(7, page);
        m_context.Document().Changed(DocChange::Shapes);
    }
}

void DrawingTool::Release(QPoint)
{
    CShape* drawn = m_context.Gesture().activeShape;
    m_context.EndOperation();
    // Only a shape that was kept (finished, selected) has properties to edit.
    if (drawn && drawn->selected && m_after == AfterRelease::EditProperties)
        m_context.EditProperties(*drawn);
}
