#pragma once
#include "view/ViewTool.h"

// Draws a freehand line through every point the drag passes.
class PencilTool : public ViewTool {
public:
    using ViewTool::ViewTool;
    void Press(QPoint page) override;
    void Drag(QPoint page) override;
    void Release(QPoint page) override;
};
