#include "view/ZoomTool.h"

#include "view/ToolContext.h"

void ZoomTool::Press(QPoint page)
{
    m_context.ZoomAt(page, m_context.Gesture().client, +1);
}

// The press of a double click has already zoomed once: a double click makes two steps.
void ZoomTool::DoubleClick(QPoint page)
{
    m_context.ZoomAt(page, m_context.Gesture().client, +1);
}

void ZoomTool::RightPress(QPoint page)
{
    m_context.ZoomAt(page, m_context.Gesture().client, -1);
}

void ZoomTool::RightDoubleClick(QPoint page)
{
    m_context.ZoomAt(page, m_context.Gesture().client, -1);
}
