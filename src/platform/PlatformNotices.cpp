#include "platform/PlatformNotices.h"

#include <QString>
#include <atomic>

namespace {

std::atomic<QtMessageHandler> g_next{nullptr};

void FilterNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (PlatformNoticeFilter::Drops(type, message))
        return;
    if (const QtMessageHandler next = g_next.load())
        next(type, context, message);
}

} // namespace

PlatformNoticeFilter::PlatformNoticeFilter()
{
    // Qt hands back its default handler when none was installed.
    m_previous = qInstallMessageHandler(nullptr);
    g_next.store(m_previous);
    qInstallMessageHandler(FilterNotice);
}

PlatformNoticeFilter::~PlatformNoticeFilter()
{
    qInstallMessageHandler(m_previous);
    g_next.store(nullptr);
}

bool PlatformNoticeFilter::Drops(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message == u"This plugin does not support propagateSizeHints()";
}
