#pragma once
#include <QString>

class CShape;

// The defaults new text boxes, scales and measurements take their font from, and new
// drawings their colour (a colour reference).
struct DefaultFont {
    QString name;
    int size = 0;
    bool bold = false, italic = false, underline = false;
    unsigned color = 0;
};

// The windows the editing tools open: a shape's property editor and the counters
// dialog. The view records what an editor changed; an editor only collects values.
class ShapeEditor {
public:
    virtual ~ShapeEditor() = default;
    // Edits the shape with the editor of its kind; true when the user confirmed, the
    // shape then holding the new values. Kept values on a cancel.
    virtual bool EditShape(CShape& shape) = 0;
    // Opens (true) or closes (false) the counters dialog; the view tells it the group
    // a click counts through CChildViewImage::SetCounterGroup.
    virtual void ShowCounters(bool visible) = 0;
    // Edits the view's defaults; true when the user confirmed, font then holding them.
    virtual bool EditDefaultFont(DefaultFont& font) = 0;
    // The recent-scales window: their properties, deletion.
    virtual void ManageRecentScales() = 0;
};

// Until the real editors are plugged in: every edit is cancelled, no dialog opens.
class NoShapeEditor : public ShapeEditor {
public:
    bool EditShape(CShape&) override { return false; }
    void ShowCounters(bool) override {}
    bool EditDefaultFont(DefaultFont&) override { return false; }
    void ManageRecentScales() override {}
};
