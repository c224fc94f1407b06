#pragma once
#include "document/CCommand.h"

#include <QString>
#include <utility>

// A shape's properties changed through its dialog, kept as its state strings before and
// after; recorded once the change is made.
class CEditCommand : public CCommand {
public:
    CEditCommand(CShape* shape, QString before, QString after)
        : CCommand(shape), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void Execute(CDoc& doc) override;
    void Undo(CDoc& doc) override;

    QString m_before;
    QString m_after;
};

// Records a change already made to a shape (through its dialog) as one undoable step,
// from its state before; the measurements are refreshed and the listeners told.
void RecordShapeEdit(CDoc& doc, CShape& shape, const QString& before);
