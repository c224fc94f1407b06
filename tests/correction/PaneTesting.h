#pragma once
#include "app/SharedResources.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace PaneTesting {

// Design pixels are screen pixels while a test runs (96 pixels per inch).
class UnitDpi {
public:
    UnitDpi() { g_dpiScaleX = g_dpiScaleY = 1.0; }
    ~UnitDpi()
    {
        g_dpiScaleX = m_x;
        g_dpiScaleY = m_y;
    }

private:
    double m_x = g_dpiScaleX, m_y = g_dpiScaleY;
};

// Presses a slider's thumb and drags it to the slider's right (or left) end without letting
// go; gives where the press was and where the mouse is.
inline std::pair<QPoint, QPoint> DragThumbToEnd(QSlider* slider, bool right = true)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    const QPoint end(right ? slider->width() - 1 : 0, handle.center().y());
    QTest::mouseMove(slider, end);
    QTest::qWait(20);
    return {handle.center(), end};
}

} // namespace PaneTesting
