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
