#pragma once
#include "view/ShapeEditor.h"

#include <QPoint>
#include <memory>

class CDoc;
class CShape;

// The gesture under way: the press point, the shape being made or grabbed and its
// handle, the handle's anchor at the press and where the drag has taken it.
struct ToolGesture {
    QPoint pressPoint;
    CShape* activeShape = nullptr;
    int activeHandle = -1;
    QPoint anchorPoint;
    QPoint dragPoint;
    bool dragging = false;
    // The window position of the mouse event being handled.
    QPoint client;
};

// What new shapes start from: the default font with the drawing colour, the colour of
// measurements and the width of drawn lines.
struct ToolDefaults {
    DefaultFont font{QStringLiteral("Verdana"), 18};
    unsigned measureColor = 255;
    int lineWidth = 1;

    // The default font fields into a new shape.
    void ApplyFont(CShape& shape) const;
};

// What an editing tool may use: the document, the gesture it shares with the view
// and the shape commands, the defaults, and the view's steps that make, finish and
// edit shapes or change the zoom. The image view is one; a tool never sees the view.
class ToolContext {
public:
    virtual ~ToolContext() = default;

    virtual CDoc& Document() const = 0;
    virtual ToolGesture& Gesture() = 0;
    virtual const ToolDefaults& Defaults() const = 0;
    // The group (0 to 4) new counters count in.
    virtual int CounterGroup() const = 0;

    // Puts the shape a drawing gesture starts on the page (a scale in place of the page's
    // scale), recorded only once the gesture ends with a shape worth keeping; the shape,
    // or null when it could not be kept.
    virtual CShape* BeginShape(std::unique_ptr<CShape> shape) = 0;
    // Takes the shape into the document and records its creation at once.
    virtual CShape* CreateShape(std::unique_ptr<CShape> shape) = 0;
    // Ends the gesture: the shape being made is finished, recorded and selected, and the
    // selection tool is current again.
    virtual void EndOperation() = 0;
    // The property editor of that shape, or of the selected one.
    virtual void EditProperties(CShape& shape) = 0;
    virtual void Properties() = 0;
    // Zooms by steps tenths keeping the page point under the window point.
    virtual void ZoomAt(QPoint page, QPoint client, int steps) = 0;
};
