#pragma once
#include <QPoint>
#include <Qt>

// One editing tool of the image view: the view owns the mouse plumbing and the page
// mapping, and hands the tool each step of a gesture in page coordinates.
class ViewTool {
public:
    virtual ~ViewTool() = default;
    virtual void Press(QPoint page, Qt::KeyboardModifiers modifiers) = 0;
    // buttonDown: the left button is held (a drag), else the mouse hovers.
    virtual void Move(QPoint page, bool buttonDown) = 0;
    virtual void Release(QPoint page) = 0;
    virtual void DoubleClick(QPoint page) = 0;
    virtual void RightPress(QPoint page) = 0;
    // The index in g_cursors of the cursor to show over that page point.
    virtual int Cursor(QPoint page) const = 0;
    // Escape, a lost mouse capture or another tool: the gesture under way ends.
    virtual void Cancel() = 0;
};
