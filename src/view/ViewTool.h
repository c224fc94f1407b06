#pragma once
#include "app/SharedResources.h"

#include <QPoint>
#include <map>
#include <memory>

class ToolContext;

// One editing tool of the image view. The view owns the mouse plumbing (the page
// rectangle, the capture, the repaint) and hands the tool each step of a gesture in
// page coordinates; the tool works through its context, where the gesture's state
// lives for every tool and the shape commands to see.
class ViewTool {
public:
    explicit ViewTool(ToolContext& context) : m_context(context) {}
    virtual ~ViewTool() = default;
    ViewTool(const ViewTool&) = delete;
    ViewTool& operator=(const ViewTool&) = delete;

    // A left press inside the page; a drag follows until the release.
    virtual void Press(QPoint) {}
    // A move while the left button is held since a press.
    virtual void Drag(QPoint) {}
    // A move without a drag.
    virtual void Hover(QPoint) {}
    // The release that ends the drag; the view has already let the mouse go.
    virtual void Release(QPoint) {}
    virtual void DoubleClick(QPoint) {}
    virtual void RightPress(QPoint) {}
    virtual void RightDoubleClick(QPoint) {}
    // The index in g_cursors of the cursor over that point of the page.
    virtual int Cursor(QPoint) const { return kCursorCross; }

protected:
    ToolContext& m_context;
};

// The tools by the command that chooses each.
using ToolSet = std::map<int, std::unique_ptr<ViewTool>>;
