#pragma once
#include <QSettings>
#include <QString>
#include <cstdint>
#include <optional>

// The user's settings: $XDG_CONFIG_HOME/<maker>/<product>.conf, one value per
// name. Numbers are 32-bit integers; paths keep the home folder as "$HOME" so
// that the file survives a renamed home.
class SettingsStore {
public:
    SettingsStore(const QString& maker, const QString& product);

    // The value as a 32-bit integer; none when it is missing, not a whole
    // number, or does not fit in 32 bits (unsigned values past INT32_MAX wrap,
    // as a 32-bit number stored elsewhere would read back).
    std::optional<int32_t> ReadInt32(const QString& name) const;
    void WriteInt32(const QString& name, int32_t value);

    // A folder path with a leading "$HOME" expanded; none when missing or not text.
    std::optional<QString> ReadPath(const QString& name) const;
    void WritePath(const QString& name, const QString& path);

    // A text as it was written; none when missing or not a single text.
    std::optional<QString> ReadText(const QString& name) const;
    void WriteText(const QString& name, const QString& text);

    void Remove(const QString& name);
    bool Sync();

    // "$HOME/..." to the home folder and back.
    static QString ExpandHome(const QString& stored);
    static QString CollapseHome(const QString& path);

private:
    QSettings m_settings;
};
