#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <functional>

// Runs the work once the window has painted for the first time (from the event loop,
// after the paint), so that it never holds up the first picture. The work is the
// window's: a window closed before its turn came takes it along.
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
            QTimer::singleShot(0, parent(), std::exchange(m_work, nullptr));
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
// engine's start) runs; the settings are still written as at any exit. With
// ZELVIO_FIRST_PAINT_CLOCK_FILE naming a file as well, the moment the paint was
// done (CLOCK_MONOTONIC, in nanoseconds) is written there, so that a measurement
// can leave out the time the program takes to end.
class FirstPaintExit : public QObject {
public:
    static void InstallIfAsked(QWidget* window)
    {
        if (qEnvironmentVariableIsSet("ZELVIO_QUIT_AFTER_FIRST_PAINT"))
            window->installEventFilter(new FirstPaintExit(window, true));
    }
    // With ZELVIO_QUIT_AFTER_PICTURE_PAINT set instead, the paint that counts is the
    // document view's first once the file named on the command line has opened: how long
    // a picture takes to reach the screen. The event loop then ends without closing the
    // window (a picture just opened counts as unsaved, and closing would ask about it).
    static void InstallOnPictureIfAsked(QWidget* view)
    {
        if (qEnvironmentVariableIsSet("ZELVIO_QUIT_AFTER_PICTURE_PAINT"))
            view->installEventFilter(new FirstPaintExit(view, false));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The loop ends once this paint, children included, is done and flushed:
            // quit() here would close the window under the paint. The clock is read
            // ahead of anything else posted meanwhile, such as the work queued by
            // AfterFirstPaint, which the same turn of the loop would run before it ends.
            if (m_closeWindows) {
                QCoreApplication::postEvent(this, new QEvent(kPaintDone), Qt::HighEventPriority);
            } else {
                QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &WritePaintClock);
                QCoreApplication::exit(0);
            }
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != kPaintDone)
            return QObject::event(event);
        WritePaintClock();
        QCoreApplication::quit();
        return true;
    }

private:
    FirstPaintExit(QObject* parent, bool closeWindows) : QObject(parent), m_closeWindows(closeWindows) {}

    static void WritePaintClock()
    {
        const QByteArray path = qgetenv("ZELVIO_FIRST_PAINT_CLOCK_FILE");
        if (path.isEmpty())
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (FILE* file = std::fopen(path.constData(), "w")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(file);
        }
    }

    static constexpr QEvent::Type kPaintDone = QEvent::User;
    bool m_seen = false;
    bool m_closeWindows;
};
