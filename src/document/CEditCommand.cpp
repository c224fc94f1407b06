#include "document/CEditCommand.h"

#include "document/CDoc.h"

void CEditCommand::Execute(CDoc& doc)
{
    m_shape->SetState(m_after);
    doc.DeselectAll();
    m_shape->selected = 1;
    doc.RefreshMeasurements();
}

void CEditCommand::Undo(CDoc& doc)
{
    m_shape->SetState(m_before);
    doc.DeselectAll();
    m_shape->selected = 1;
    doc.RefreshMeasurements();
}
