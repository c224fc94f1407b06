#pragma once
#include <QAbstractScrollArea>
#include <QCoreApplication>

// Sizes the window so that its viewport, whatever scroll bars the content brings, is `size`.
// The bars come and go through queued layouts, so those run before each look.
inline bool FitViewport(QAbstractScrollArea& area, QSize size)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        QCoreApplication::processEvents();
        if (area.viewport()->size() == size)
            return true;
        area.resize(area.size() + size - area.viewport()->size());
    }
    return false;
}
