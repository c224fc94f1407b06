#include "view/CounterTool.h"

#include "shapes/CCounter.h"
#include "view/CChildViewImage.h"

#include <memory>

void CounterTool::Press(QPoint page)
{
    auto counter = std::make_unique<CCounter>();
    counter->SetColorIndex(m_view.CounterGroup());
    counter->resizable = 0;
    counter->CenterOn(page);
    // The tallies follow from the creation's refresh of the measurements.
    m_view.m_activeShape = m_view.CreateShape(std::move(counter));
}
