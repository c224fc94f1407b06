#include "platform/SettingsStore.h"

#include "platform/KnownFolders.h"

#include <QVariant>

namespace {

const QString kHomeVariable = QStringLiteral("$HOME");

// Whether path is prefix itself or lies below it.
bool StartsWithFolder(const QString& path, const QString& prefix)
{
    // The character after the prefix must be a slash: for the prefix /home/al, /home/al/x matches
    // but /home/alba does not. The size test comes first so that the index stays within path.
    return path.startsWith(prefix) && (path.size() == prefix.size() || path[prefix.size()] == u'/');
}

} // namespace

SettingsStore::SettingsStore(const QString& maker, const QString& product)
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, maker, product)
{
}

std::optional<int32_t> SettingsStore::ReadInt32(const QString& name) const
{
    const QVariant value = m_settings.value(name);
    bool ok = false;
    qlonglong number = 0;
    switch (value.typeId()) {
    // Numbers loaded from an INI file arrive as text, while a value set through this object can
    // still hold its integer type.
    case QMetaType::QString:
        number = value.toString().trimmed().toLongLong(&ok);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    default: // lists, byte arrays and the like are not numbers
        return std::nullopt;
    }
    if (!ok || number < INT32_MIN || number > qlonglong(UINT32_MAX))
        return std::nullopt;
    // Going through uint32_t keeps the low 32 bits: 4294967295 becomes -1, and -1 stays -1.
    return static_cast<int32_t>(static_cast<uint32_t>(number));
}

void SettingsStore::WriteInt32(const QString& name, int32_t value)
{
    m_settings.setValue(name, value);
}

std::optional<QString> SettingsStore::ReadPath(const QString& name) const
{
    const std::optional<QString> text = ReadText(name);
    if (!text)
        return std::nullopt;
    return ExpandHome(*text);
}

void SettingsStore::WritePath(const QString& name, const QString& path)
{
    m_settings.setValue(name, CollapseHome(path));
}

std::optional<QString> SettingsStore::ReadText(const QString& name) const
{
    const QVariant value = m_settings.value(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void SettingsStore::WriteText(const QString& name, const QString& text)
{
    m_settings.setValue(name, text);
}

void SettingsStore::Remove(const QString& name)
{
    m_settings.remove(name);
}

bool SettingsStore::Sync()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

QString SettingsStore::ExpandHome(const QString& stored)
{
    if (StartsWithFolder(stored, kHomeVariable))
        return KnownFolders::Home() + stored.mid(kHomeVariable.size());
    return stored;
}

QString SettingsStore::CollapseHome(const QString& path)
{
    const QString home = KnownFolders::Home();
    if (home != QStringLiteral("/") && StartsWithFolder(path, home))
        return kHomeVariable + path.mid(home.size());
    return path;
}
