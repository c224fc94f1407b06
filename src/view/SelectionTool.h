#pragma once
#include "view/ViewTool.h"

// Picks shapes, moves them by their body and resizes them by their handles; one move
// command per drag that ends elsewhere than it started.
class SelectionTool : public ViewTool {
public:
    using ViewTool::ViewTool;
    void Press(QPoint page) override;
    void Drag(QPoint page) override;
    void Release(QPoint page) override;
    void DoubleClick(QPoint page) override;
    void RightPress(QPoint page) override;
    int Cursor(QPoint page) const override;
};
