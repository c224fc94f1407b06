#pragma once
#include "view/ViewTool.h"

// Each click puts a counter of the view's current group centred on it; the tool stays
// until another one is chosen.
class CounterTool : public ViewTool {
public:
    using ViewTool::ViewTool;
    void Press(QPoint page) override;
};
