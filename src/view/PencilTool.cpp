#include "view/PencilTool.h"

#include "document/CDoc.h"
#include "shapes/CLine.h"
#include "view/ToolContext.h"

#include <memory>

void PencilTool::Press(QPoint page)
{
    auto line = std::make_unique<CLine>();
    line->AppendPoint(page);
    line->lineWidth = m_context.Defaults().lineWidth;
    line->color = int(m_context.Defaults().font.color);
    m_context.Gesture().activeShape = m_context.BeginShape(std::move(line));
}

void PencilTool::Drag(QPoint page)
{
    // Points past the limit are dropped: the line simply stops following.
    if (auto* line = dynamic_cast<CLine*>(m_context.Gesture().activeShape)) {
        line->AppendPoint(page);
        m_context.Document().Changed(DocChange::Shapes);
    }
}

void PencilTool::Release(QPoint)
{
    m_context.EndOperation();
}
