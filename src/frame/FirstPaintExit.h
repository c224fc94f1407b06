#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// With ZELVIO_QUIT_AFTER_FIRST_PAINT set, quits the application once the
// window has painted for the first time: this is how start-up time is measured.
class FirstPaintExit : public QObject {
public:
    static void InstallIfAsked(QWidget* window)
    {
        if (qEnvironmentVariableIsSet("ZELVIO_QUIT_AFTER_FIRST_PAINT"))
            window->installEventFilter(new FirstPaintExit(window));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    explicit FirstPaintExit(QObject* parent) : QObject(parent) {}
    bool m_painted = false;
};
