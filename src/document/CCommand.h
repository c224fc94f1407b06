#pragma once

class CDoc;
class CShape;

// One undoable change of a document. A command only points at the shape or image it
// concerns; the document keeps them alive for as long as it keeps the command.
class CCommand {
public:
    explicit CCommand(CShape* shape = nullptr) : m_shape(shape) {}
    virtual ~CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    // Makes the change, for the first time or again as a redo.
    virtual void Execute(CDoc& doc);
    // Reverts it.
    virtual void Undo(CDoc& doc);

    CShape* m_shape;

protected:
    // After the shape changed: it becomes the only one selected and the measurements
    // follow it.
    static void ShowChanged(CDoc& doc, CShape* shape);
};
