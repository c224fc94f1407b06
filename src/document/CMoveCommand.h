#pragma once
#include "document/CCommand.h"

#include <QPoint>

// A drag of a shape or of one of its handles, from the press point to the release point;
// recorded once the shape has moved.
class CMoveCommand : public CCommand {
public:
    CMoveCommand(CShape* shape, int handle, QPoint from, QPoint to)
        : CCommand(shape), m_handle(handle), m_from(from), m_to(to)
    {
    }

    void Execute(CDoc& doc) override;
    void Undo(CDoc& doc) override;

    int m_handle;
    QPoint m_from;
    QPoint m_to;
};
