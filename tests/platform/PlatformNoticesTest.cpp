#include "platform/PlatformNotices.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList g_received;

void Collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_received << message;
}

// Only the plug-in's notice is dropped, and only while the filter lives; the
// handler that was there before gets everything else and is back afterwards.
TEST(PlatformNoticeFilter, DropsOnlyTheSizeHintsNotice)
{
    g_received.clear();
    const QtMessageHandler before = qInstallMessageHandler(Collect);
    {
        const PlatformNoticeFilter filter;
        qWarning("This plugin does not support propagateSizeHints()");
        qWarning("This plugin does not support propagateSizeHints() at all");
        qDebug("This plugin does not support propagateSizeHints()");
        qWarning("QBackingStore::flush() called for a window without a handle");
    }
    qWarning("This plugin does not support propagateSizeHints()");
    qInstallMessageHandler(before);
    EXPECT_EQ(g_received, QStringList({u"This plugin does not support propagateSizeHints() at all"_qs,
                                       u"This plugin does not support propagateSizeHints()"_qs,
                                       u"QBackingStore::flush() called for a window without a handle"_qs,
                                       u"This plugin does not support propagateSizeHints()"_qs}));
}

} // namespace
