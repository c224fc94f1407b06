/*
 * Switches a shape between two saved state strings, the later on Execute and the earlier on Undo.
 */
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

void RecordShapeEdit(CDoc& doc, CShape& shape, const QString& before)
{
    const CDoc::ChangeScope scope(doc);
    // The after state is read here, so the shape must already hold the edit.
    doc.Record(std::make_unique<CEditCommand>(&shape, before, shape.GetState()));
    doc.Changed(DocChange::Shapes);
    doc.RefreshMeasurements();
}
