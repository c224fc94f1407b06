#include "document/CEditCommand.h"

#include "document/CDoc.h"

void CEditCommand::Execute(CDoc& doc)
{
    m_shape->SetState(m_after);
    ShowChanged(doc, m_shape);
}

void CEditCommand::Undo(CDoc& doc)
{
    m_shape->SetState(m_before);
    ShowChanged(doc, m_shape);
}
