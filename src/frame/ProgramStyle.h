#pragma once
#include <QProxyStyle>

// The platform's style, with the toolbar extension arrows (which the menu bar
// asks for as it is made) decoded straight as PNG: Qt's own reading of them
// would first load every image plugin to probe the files, on the way to the
// first window.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
