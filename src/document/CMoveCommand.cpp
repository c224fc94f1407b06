/*
 * Sends the dragged handle to its end point, or back to its start.
 */
#include "document/CMoveCommand.h"

#include "document/CDoc.h"

void CMoveCommand::Execute(CDoc& doc)
{
    m_shape->MoveHandle(m_handle, m_to);
    ShowChanged(doc, m_shape);
}

void CMoveCommand::Undo(CDoc& doc)
{
    m_shape->MoveHandle(m_handle, m_from);
    ShowChanged(doc, m_shape);
}
