/*
 * Selects the shape under the mouse and drags it by the handle that was hit. Press keeps the
 * shape, the handle and its anchor in the view, Drag moves the handle, and Release records the
 * whole drag as one command from the anchor to the last drag point.
 */
#include "view/SelectionTool.h"

#include "document/CDoc.h"
#include "document/CMoveCommand.h"
#include "view/CChildViewImage.h"

#include <memory>

void SelectionTool::Press(QPoint page)
{
    const ShapeHit hit = g_doc.HitTest(page);
    m_view.m_activeShape = hit.shape;
    m_view.m_activeHandle = hit.handle;
    if (!hit.shape) {
        g_doc.DeselectAll();
        return;
    }
    // The handle index is used only after the test above has found a shape.
    const Handle& handle = hit.shape->handles[size_t(hit.handle)];
    m_view.m_anchorPoint = QPoint(handle.anchorX, handle.anchorY);
    m_view.m_dragPoint = QPoint(0, 0);
    g_doc.SelectOnly(hit.shape);
}

void SelectionTool::Drag(QPoint page)
{
    CShape* shape = m_view.m_activeShape;
    if (!shape)
        return;
    // Adding the mouse's travel to the anchor keeps the grip's offset, so the shape does not jump:
    // anchor 100, press 103 and mouse 113 give 110.
    m_view.m_dragPoint = m_view.m_anchorPoint + (page - m_view.m_pressPoint);
    shape->MoveHandle(m_view.m_activeHandle, m_view.m_dragPoint);
    g_doc.Changed(DocChange::Shapes);
}

void SelectionTool::Release(QPoint page)
{
    // The shape has already followed the mouse: the command is recorded, not executed.
    if (CShape* shape = m_view.m_activeShape; shape && page != m_view.m_pressPoint)
        g_doc.Record(std::make_unique<CMoveCommand>(shape, m_view.m_activeHandle, m_view.m_anchorPoint,
                                                    m_view.m_dragPoint));
    m_view.EndOperation();
}

void SelectionTool::DoubleClick(QPoint)
{
    m_view.Properties();
}

void SelectionTool::RightPress(QPoint page)
{
    if (CShape* shape = g_doc.HitTest(page).shape)
        g_doc.SelectOnly(shape);
    else
        g_doc.DeselectAll();
}

int SelectionTool::Cursor(QPoint page) const
{
    const ShapeHit hit = g_doc.HitTest(page);
    return hit.shape ? hit.shape->handles[size_t(hit.handle)].cursor : kCursorArrow;
}
