#include "app/ToolMessages.h"

#include "app/CAlbum.h"
#include "app/Strings.h"

#include <QFileDevice>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

bool TakeToolLanguage(QStringList& arguments, QTextStream& err)
{
    g_strings = CAlbum::StoredLanguage() == 1 ? kEnglishStrings : kFrenchStrings;
    SetNumberLocale(UiString(Str::LocaleName));
    const qsizetype at = arguments.indexOf(QStringLiteral("--lang"));
    if (at < 0)
        return true;
    const QString language = arguments.value(at + 1);
    if (language == u"fr") {
        g_strings = kFrenchStrings;
    } else if (language == u"en") {
        g_strings = kEnglishStrings;
    } else {
        // The refusal speaks the settings' language, the one asked for being unknown.
        if (at + 1 >= arguments.size())
            ToolError(err, 2, Str::ToolMissingValue, {QStringLiteral("--lang"), UiString(Str::ToolLanguageValue)});
        else
            ToolError(err, 2, Str::ToolBadValue, {QStringLiteral("--lang"), UiString(Str::ToolLanguageValue), language});
        return false;
    }
    arguments.remove(at, 2);
    SetNumberLocale(UiString(Str::LocaleName));
    return true;
}

QString ToolLanguage()
{
    return g_strings == kEnglishStrings ? QStringLiteral("en") : QStringLiteral("fr");
}

int ToolError(QTextStream& err, int status, int slot, std::initializer_list<FormatArg> args, const QString& reason)
{
    err << "zelvio-tool: " << FormatText(UiString(slot), args);
    if (!reason.isEmpty())
        err << ". " << reason;
    err << '\n';
    err.flush();
    return status;
}

QString SignalName(int signal)
{
    if (const char* name = sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(name);
    return QString::number(signal);
}

namespace {
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::size(kStopSignals) == std::tuple_size_v<StopSignalActions>);
}

StopSignalActions CatchStopSignals(void (*handler)(int))
{
    StopSignalActions before = {};
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], nullptr, &before[i]);
        if (before[i].sa_handler != SIG_IGN)
            sigaction(kStopSignals[i], &action, nullptr);
    }
    return before;
}

void RestoreStopSignals(const StopSignalActions& actions)
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &actions[i], nullptr);
}

int FinishToolOutput(QTextStream& out, QTextStream& err, int status)
{
    out.flush();
    bool written = out.status() == QTextStream::Ok;
    QString cause;
    if (auto* file = qobject_cast<QFileDevice*>(out.device())) {
        if (!file->flush())
            written = false;
        if (!written)
            cause = file->errorString();
    }
    // The stream's file sits on the C library's, which buffers on its own.
    if (written && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        written = false;
        cause = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (written)
        return status;
    return ToolError(err, 1, Str::ToolCannotWriteOutput, {cause});
}
