#include "view/SelectionTool.h"

#include "document/CDoc.h"
#include "document/CMoveCommand.h"
#include "view/CChildViewImage.h"

#include <memory>

void SelectionTool::Press(QPoint page)
{
    const ShapeHit hit = m_view.Document().HitTest(page);
    m_view.m_activeShape = hit.shape;
    m_view.m_activeHandle = hit.handle;
    if (!hit.shape) {
        m_view.Document().DeselectAll();
        return;
    }
    const Handle& handle = hit.shape->handles[size_t(hit.handle)];
    m_view.m_anchorPoint = QPoint(handle.anchorX, handle.anchorY);
    m_view.m_dragPoint = QPoint(0, 0);
    m_view.Document().SelectOnly(hit.shape);
}

void SelectionTool::Drag(QPoint page)
{
    CShape* shape = m_view.m_activeShape;
    if (!shape)
        return;
    m_view.m_dragPoint = m_view.m_anchorPoint + (page - m_view.m_pressPoint);
    shape->MoveHandle(m_view.m_activeHandle, m_view.m_dragPoint);
    m_view.Document().Changed(DocChange::Shapes);
}

void SelectionTool::Release(QPoint page)
{
    // The shape has already followed the mouse: the command is recorded, not executed.
    if (CShape* shape = m_view.m_activeShape; shape && page != m_view.m_pressPoint)
        m_view.Document().Record(std::make_unique<CMoveCommand>(shape, m_view.m_activeHandle, m_view.m_anchorPoint,
                                                    m_view.m_dragPoint));
    m_view.EndOperation();
}

void SelectionTool::DoubleClick(QPoint)
{
    m_view.Properties();
}

void SelectionTool::RightPress(QPoint page)
{
    if (CShape* shape = m_view.Document().HitTest(page).shape)
        m_view.Document().SelectOnly(shape);
    else
        m_view.Document().DeselectAll();
}

int SelectionTool::Cursor(QPoint page) const
{
    const ShapeHit hit = m_view.Document().HitTest(page);
    return hit.shape ? hit.shape->handles[size_t(hit.handle)].cursor : kCursorArrow;
}
