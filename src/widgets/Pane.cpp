#include "widgets/Pane.h"

#include "app/SharedResources.h"

#include <QPalette>

Pane::Pane(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    resize(DpiScaleX(290), 0);
}

void Pane::StyleTitle(QLabel* title)
{
    title->setFont(g_largeMessageFont);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 51, 153));
    title->setPalette(palette);
}
