#include "view/PencilTool.h"

#include "document/CDoc.h"
#include "shapes/CLine.h"
#include "view/CChildViewImage.h"

#include <memory>

void PencilTool::Press(QPoint page)
{
    auto line = std::make_unique<CLine>();
    line->AppendPoint(page);
    line->lineWidth = m_view.m_lineWidth;
    line->color = int(m_view.m_drawColor);
    m_view.m_activeShape = m_view.BeginShape(std::move(line));
}

void PencilTool::Drag(QPoint page)
{
    // Points past the limit are dropped: the line simply stops following.
    if (auto* line = dynamic_cast<CLine*>(m_view.m_activeShape)) {
        line->AppendPoint(page);
        m_view.Document().Changed(DocChange::Shapes);
    }
}

void PencilTool::Release(QPoint)
{
    m_view.EndOperation();
}
