/*
 * Swaps two shapes in the document; undo is the same exchange with the two pointers in reverse
 * order.
 */
#include "document/ReplaceCommand.h"

#include "document/CDoc.h"

void ReplaceCommand::Execute(CDoc& doc)
{
    Exchange(doc, m_old, m_new);
}

void ReplaceCommand::Undo(CDoc& doc)
{
    Exchange(doc, m_new, m_old);
}

void ReplaceCommand::Exchange(CDoc& doc, CShape* out, CShape* in)
{
    doc.RemoveShape(out);
    doc.AddShape(in);
    if (in->completed == 1)
        ShowChanged(doc, in);
}
