#include "platform/UniqueFilePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kMaxTries = 10000;

// A symbolic link takes its name even when it points nowhere.
bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
}

QString UniqueFilePath(const QString& folder, const QString& name, UniqueName how)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 1; n <= kMaxTries; ++n) {
        const QString candidate = dir.filePath(n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (how == UniqueName::Claim) {
            QFile file(candidate);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return candidate;
            // Anything but a taken name (a missing or read-only folder) ends the search.
            if (!Taken(candidate))
                return {};
        } else if (!Taken(candidate) && !Taken(candidate + QStringLiteral(".part"))) {
            return dir.exists() ? candidate : QString();
        }
    }
    return {};
}
