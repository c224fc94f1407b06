#include "document/CCreateCommand.h"

#include "document/CDoc.h"

void CCreateCommand::Execute(CDoc& doc)
{
    doc.AddShape(m_shape);
    // A shape still being dragged out is selected when its creation finishes.
    if (m_shape->completed == 1) {
        doc.DeselectAll();
        m_shape->selected = 1;
    }
    doc.RefreshMeasurements();
}

void CCreateCommand::Undo(CDoc& doc)
{
    doc.RemoveShape(m_shape);
    doc.RefreshMeasurements();
}
