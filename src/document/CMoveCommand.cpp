#include "document/CMoveCommand.h"

#include "document/CDoc.h"

void CMoveCommand::Execute(CDoc& doc)
{
    m_shape->MoveHandle(m_handle, m_to);
    doc.DeselectAll();
    m_shape->selected = 1;
    doc.RefreshMeasurements();
}

void CMoveCommand::Undo(CDoc& doc)
{
    m_shape->MoveHandle(m_handle, m_from);
    doc.DeselectAll();
    m_shape->selected = 1;
    doc.RefreshMeasurements();
}
