#pragma once
#include <QtGlobal>

// While it lives, drops the one notice that window-system plug-ins without a
// window manager (offscreen, minimal) print each time a window's size limits
// change: there is nobody to tell, and nothing the user could do about it. Every
// other message goes on to the handler that was there before.
class PlatformNoticeFilter {
public:
    PlatformNoticeFilter();
    ~PlatformNoticeFilter();
    PlatformNoticeFilter(const PlatformNoticeFilter&) = delete;
    PlatformNoticeFilter& operator=(const PlatformNoticeFilter&) = delete;

    // Whether the filter drops this message.
    static bool Drops(QtMsgType type, const QString& message);

private:
    QtMessageHandler m_previous;
};
