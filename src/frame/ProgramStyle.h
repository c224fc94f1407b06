#pragma once
#include <QProxyStyle>

// The platform's style, with the toolbar extension arrows (which the menu bar
// and the toolbar ask for as they are made) decoded straight as PNG when first
// drawn: Qt's own reading of them would first load every image plugin to probe
// the files, on the way to the first window. Fusion's edge lines of a top
// toolbar are drawn as one-pixel rectangles, pixel for pixel the same: Qt's
// painter hands a translucent line that long to the thread pool, which started
// eight threads at the first paint.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
