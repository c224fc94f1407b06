#pragma once
#include "view/ViewTool.h"

// A click zooms in one step around the clicked point, a right click out.
class ZoomTool : public ViewTool {
public:
    using ViewTool::ViewTool;
    void Press(QPoint page) override;
    void DoubleClick(QPoint page) override;
    void RightPress(QPoint page) override;
    void RightDoubleClick(QPoint page) override;
    int Cursor(QPoint) const override { return kCursorZoom; }
};
