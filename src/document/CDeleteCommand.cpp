/*
 * Takes a shape off the page and puts it back, without destroying it.
 */
#include "document/CDeleteCommand.h"

#include "document/CDoc.h"

void CDeleteCommand::Execute(CDoc& doc)
{
    doc.RemoveShape(m_shape);
}

void CDeleteCommand::Undo(CDoc& doc)
{
    doc.AddShape(m_shape);
    ShowChanged(doc, m_shape);
}
