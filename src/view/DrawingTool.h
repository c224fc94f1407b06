#pragma once
#include "view/ViewTool.h"

#include <functional>
#include <memory>

class CShape;
struct ToolDefaults;

// The tools that draw a shape from the press point to the release point: rectangle,
// ellipse, arrow, text box, scale and distance ruler. Each is one row of
// kDrawingTools in DrawingTool.cpp.
class DrawingTool : public ViewTool {
public:
    // The shape a press starts, styled from the defaults.
    using Maker = std::function<std::unique_ptr<CShape>(const ToolDefaults&)>;
    enum class AfterRelease { Nothing, EditProperties };

    DrawingTool(ToolContext& context, Maker make, AfterRelease after)
        : ViewTool(context), m_make(std::move(make)), m_after(after)
    {
    }
    // Adds every drawing tool under its command.
    static void AddTo(ToolSet& tools, ToolContext& context);

    void Press(QPoint page) override;
    void Drag(QPoint page) override;
    void Release(QPoint page) override;

private:
    Maker m_make;
    AfterRelease m_after;
};
