/*
 * Moves one image between the document's history and its undone images.
 */
#include "document/BitmapEffectsCommand.h"

#include "document/CDoc.h"

void BitmapEffectsCommand::Execute(CDoc& doc)
{
    doc.PushImage(m_image);
}

void BitmapEffectsCommand::Undo(CDoc& doc)
{
    doc.PopImage(m_image);
}
