#pragma once
#include "view/ViewTool.h"

#include <functional>
#include <memory>

class CShape;

// The tools that draw a shape from the press point to the release point: rectangle,
// ellipse, arrow, text box, scale and distance ruler. Each is one row of
// kDrawingTools in DrawingTool.cpp.
class DrawingTool : public ViewTool {
public:
    // The shape a press starts, styled from the view's defaults.
    using Maker = std::function<std::unique_ptr<CShape>(const CChildViewImage&)>;
    enum class AfterRelease { Nothing, EditProperties };

    DrawingTool(CChildViewImage& view, Maker make, AfterRelease after)
        : ViewTool(view), m_make(std::move(make)), m_after(after)
    {
    }
    // The tool of a command among the drawing tools; null for another command.
    static std::unique_ptr<ViewTool> ForCommand(CChildViewImage& view, int command);

    void Press(QPoint page) override;
    void Drag(QPoint page) override;
    void Release(QPoint page) override;

private:
    Maker m_make;
    AfterRelease m_after;
};
