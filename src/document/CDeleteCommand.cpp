#include "document/CDeleteCommand.h"

#include "document/CDoc.h"

void CDeleteCommand::Execute(CDoc& doc)
{
    doc.RemoveShape(m_shape);
    doc.RefreshMeasurements();
}

void CDeleteCommand::Undo(CDoc& doc)
{
    doc.AddShape(m_shape);
    doc.DeselectAll();
    m_shape->selected = 1;
    doc.RefreshMeasurements();
}
