#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs the work once the window has painted for the first time (from the event loop,
// after the paint), so that it never holds up the first picture.
class AfterFirstPaint : public QObject {
public:
    static void Run(QWidget* window, std::function<void()> work)
    {
        window->installEventFilter(new AfterFirstPaint(window, std::move(work)));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_work) {
            QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(m_work, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    AfterFirstPaint(QObject* parent, std::function<void()> work) : QObject(parent), m_work(std::move(work)) {}
    std::function<void()> m_work;
};

// With ZELVIO_QUIT_AFTER_FIRST_PAINT set, quits the application once the window
// has painted for the first time: this is how start-up time is measured. The event
// loop ends straight after that paint, before the work queued behind it (the media
// engine's start) runs; the settings are still written as at any exit.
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
        if (event->type() == QEvent::Paint)
            QCoreApplication::quit();
        return false;
    }

private:
    explicit FirstPaintExit(QObject* parent) : QObject(parent) {}
};
