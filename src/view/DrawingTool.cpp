#include "view/DrawingTool.h"

#include "app/CommandIds.h"
#include "document/CDoc.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CEllipse.h"
#include "shapes/CRectangle.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"

namespace {

template <class Shape>
std::unique_ptr<CShape> Drawn(const CChildViewImage& view)
{
    auto shape = std::make_unique<Shape>();
    shape->lineWidth = view.m_lineWidth;
    shape->color = int(view.m_drawColor);
    return shape;
}

template <class Shape>
std::unique_ptr<CShape> Measuring(const CChildViewImage& view)
{
    auto shape = std::make_unique<Shape>();
    view.ApplyDefaultFont(*shape);
    shape->color = int(view.m_measureColor);
    return shape;
}

std::unique_ptr<CShape> TextBox(const CChildViewImage& view)
{
    auto shape = std::make_unique<CComment>();
    shape->background = CComment::kTransparent;
    shape->color = int(view.m_drawColor);
    view.ApplyDefaultFont(*shape);
    return shape;
}

std::unique_ptr<CShape> Arrow(const CChildViewImage& view)
{
    auto shape = Drawn<CArrow>(view);
    static_cast<CArrow&>(*shape).arrowHead = 1;
    return shape;
}

struct DrawingToolRow {
    int command;
    DrawingTool::Maker make;
    DrawingTool::AfterRelease after;
};

const DrawingToolRow kDrawingTools[] = {
    {Cmd::kToolRectangle, Drawn<CRectangle>, DrawingTool::AfterRelease::Nothing},
    {Cmd::kToolEllipse, Drawn<CEllipse>, DrawingTool::AfterRelease::Nothing},
    {Cmd::kToolArrow, Arrow, DrawingTool::AfterRelease::Nothing},
    {Cmd::kToolText, TextBox, DrawingTool::AfterRelease::EditProperties},
    {Cmd::kToolNewScale, Measuring<CScale>, DrawingTool::AfterRelease::EditProperties},
    {Cmd::kToolRuler, Measuring<CRuler>, DrawingTool::AfterRelease::Nothing},
};

} // namespace

std::unique_ptr<ViewTool> DrawingTool::ForCommand(CChildViewImage& view, int command)
{
    for (const DrawingToolRow& row : kDrawingTools)
        if (row.command == command)
            return std::make_unique<DrawingTool>(view, row.make, row.after);
    return nullptr;
}

void DrawingTool::Press(QPoint page)
{
    std::unique_ptr<CShape> made = m_make(m_view);
    made->SetPoints(page, page);
    // A new scale is measured on this picture, so it remembers its size.
    if (auto* scale = made->kind == kKindScale ? dynamic_cast<CScale*>(made.get()) : nullptr)
        scale->picture = m_view.Document().MeasuredImageSize();
    m_view.m_activeShape = m_view.BeginShape(std::move(made));
}

void DrawingTool::Drag(QPoint page)
{
    if (CShape* shape = m_view.m_activeShape) {
        shape->MoveHandle(7, page);
        m_view.Document().Changed(DocChange::Shapes);
    }
}

void DrawingTool::Release(QPoint)
{
    CShape* drawn = m_view.m_activeShape;
    m_view.EndOperation();
    // Only a shape that was kept (finished, selected) has properties to edit.
    if (drawn && drawn->selected && m_after == AfterRelease::EditProperties)
        m_view.EditProperties(*drawn);
}
