#pragma once
#include "document/CCommand.h"

// A shape deleted from the page: undo brings it back on top, selected.
class CDeleteCommand : public CCommand {
public:
    explicit CDeleteCommand(CShape* shape) : CCommand(shape) {}

    void Execute(CDoc& doc) override;
    void Undo(CDoc& doc) override;
};
