#include "platform/FolderWatch.h"

#include "platform/NativePath.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// IN_CLOSE_WRITE rather than IN_MODIFY for the content: a file written in many chunks is
// new once, when its writer closes it. IN_MODIFY only says a write is under way.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY
                             | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent)
{
}

FolderWatch::~FolderWatch()
{
    Close();
}

void FolderWatch::Close()
{
    // Possibly from within its own signal: deleted once that returns.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // drops its watch too
    m_fd = -1;
    m_watch = -1;
}

bool FolderWatch::SetFolder(const QString& folder)
{
    Close();
    m_error.clear();
    if (folder.isEmpty())
        return true;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        m_watch = ::inotify_add_watch(m_fd, NativePath(folder).constData(), kEvents);
    if (m_fd < 0 || m_watch < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        Close();
        return false;
    }
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::Read);
    return true;
}

void FolderWatch::Read()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool listChanged = false;
    bool overflowed = false;
    bool gone = false;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break; // EAGAIN: all read
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const QString name = event->len ? PathFromNative(QByteArray(event->name)) : QString();
            if (event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB))
                listChanged = true;
            if (event->mask & IN_Q_OVERFLOW)
                overflowed = true;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                gone = true;
            if (name.isEmpty())
                continue;
            if (event->mask & IN_MODIFY)
                Q_EMIT Writing(name);
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                Q_EMIT Written(name);
        }
    }
    // The folder itself went away: what it listed is gone, and there is nothing left to watch.
    if (gone)
        Close();
    if (overflowed)
        Q_EMIT Overflowed();
    else if (listChanged || gone)
        Q_EMIT ListChanged();
}
