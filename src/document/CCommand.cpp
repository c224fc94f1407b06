/*
 * By default a command only refreshes the measurements; ShowChanged is the common last step for
 * commands that alter a shape.
 */
#include "document/CCommand.h"

#include "document/CDoc.h"

void CCommand::Execute(CDoc& doc)
{
    doc.RefreshMeasurements();
}

void CCommand::Undo(CDoc& doc)
{
    doc.RefreshMeasurements();
}

void CCommand::ShowChanged(CDoc& doc, CShape* shape)
{
    doc.Changed(DocChange::Shapes);
    doc.SelectOnly(shape);
    doc.RefreshMeasurements();
}
