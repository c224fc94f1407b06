#include "view/SelectionTool.h"

#include "document/CDoc.h"
#include "document/CMoveCommand.h"
#include "view/ToolContext.h"

#include <memory>

void SelectionTool::Press(QPoint page)
{
    CDoc& doc = m_context.Document();
    ToolGesture& gesture = m_context.Gesture();
    const ShapeHit hit = doc.HitTest(page);
    gesture.activeShape = hit.shape;
    gesture.activeHandle = hit.handle;
    if (!hit.shape) {
        doc.DeselectAll();
        return;
    }
    const Handle& handle = hit.shape->handles[size_t(hit.handle)];
    gesture.anchorPoint = QPoint(handle.anchorX, handle.anchorY);
    gesture.dragPoint = QPoint(0, 0);
    doc.SelectOnly(hit.shape);
}

void SelectionTool::Drag(QPoint page)
{
    ToolGesture& gesture = m_context.Gesture();
    CShape* shape = gesture.activeShape;
    if (!shape)
        return;
    gesture.dragPoint = gesture.anchorPoint + (page - gesture.pressPoint);
    shape->MoveHandle(gesture.activeHandle, gesture.dragPoint);
    m_context.Document().Changed(DocChange::Shapes);
}

void SelectionTool::Release(QPoint page)
{
    // The shape has already followed the mouse: the command is recorded, not executed.
    const ToolGesture& gesture = m_context.Gesture();
    if (CShape* shape = gesture.activeShape; shape && page != gesture.pressPoint)
        m_context.Document().Record(
            std::make_unique<CMoveCommand>(shape, gesture.activeHandle, gesture.anchorPoint, gesture.dragPoint));
    m_context.EndOperation();
}

void SelectionTool::DoubleClick(QPoint)
{
    m_context.Properties();
}

void SelectionTool::RightPress(QPoint page)
{
    CDoc& doc = m_context.Document();
    if (CShape* shape = doc.HitTest(page).shape)
        doc.SelectOnly(shape);
    else
        doc.DeselectAll();
}

int SelectionTool::Cursor(QPoint page) const
{
    const ShapeHit hit = m_context.Document().HitTest(page);
    return hit.shape ? hit.shape->handles[size_t(hit.handle)].cursor : kCursorArrow;
}
