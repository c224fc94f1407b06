#pragma once
#include "document/CCommand.h"

// A shape drawn on the page: undo takes it off, redo puts it back on top.
class CCreateCommand : public CCommand {
public:
    explicit CCreateCommand(CShape* shape) : CCommand(shape) {}

    void Execute(CDoc& doc) override;
    void Undo(CDoc& doc) override;
};
