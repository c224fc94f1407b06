#include "view/CounterTool.h"

#include "shapes/CCounter.h"
#include "view/ToolContext.h"

#include <memory>

void CounterTool::Press(QPoint page)
{
    auto counter = std::make_unique<CCounter>();
    counter->SetColorIndex(m_context.CounterGroup());
    counter->resizable = 0;
    counter->CenterOn(page);
    // The tallies follow from the creation's refresh of the measurements.
    m_context.Gesture().activeShape = m_context.CreateShape(std::move(counter));
}
