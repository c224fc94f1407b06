#pragma once
#include "document/CCommand.h"

// The document's scale exchanged for a new one; the new scale goes on top.
class ReplaceCommand : public CCommand {
public:
    ReplaceCommand(CShape* oldScale, CShape* newScale) : m_old(oldScale), m_new(newScale) {}

    void Execute(CDoc& doc) override;
    void Undo(CDoc& doc) override;

    CShape* m_old;
    CShape* m_new;

private:
    static void Exchange(CDoc& doc, CShape* out, CShape* in);
};
