#include "document/CCreateCommand.h"

#include "document/CDoc.h"

void CCreateCommand::Execute(CDoc& doc)
{
    doc.AddShape(m_shape);
    // A shape still being dragged out is selected when its creation finishes.
    if (m_shape->completed == 1)
        ShowChanged(doc, m_shape);
}

void CCreateCommand::Undo(CDoc& doc)
{
    doc.RemoveShape(m_shape);
}
