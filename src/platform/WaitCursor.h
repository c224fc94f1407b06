#pragma once
#include <QCursor>
#include <QGuiApplication>

// Shows the wait cursor while long work runs on the interface thread.
class WaitCursor {
public:
    WaitCursor()
    {
        if (qGuiApp)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qGuiApp)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs work under the wait cursor and gives its result, the cursor back before any
// message about that result is shown.
template <typename Work>
auto WithWaitCursor(Work&& work)
{
    WaitCursor wait;
    return work();
}
