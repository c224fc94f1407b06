#pragma once
#include "view/ViewTool.h"

// The tool the view starts with: picks and moves shapes. Picking comes with the
// editing tools; until then it leaves the page as it is.
class SelectionTool : public ViewTool {
public:
    void Press(QPoint, Qt::KeyboardModifiers) override {}
    void Move(QPoint, bool) override {}
    void Release(QPoint) override {}
    void DoubleClick(QPoint) override {}
    void RightPress(QPoint) override {}
    int Cursor(QPoint page) const override;
    void Cancel() override {}
};
