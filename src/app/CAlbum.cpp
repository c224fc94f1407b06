/*
 * Copies preferences between the album's fields and a SettingsStore opened anew for each
 * operation. Two tables pair a stored key with a member pointer, and Load and Save both loop over
 * them, so a new row is read and written without further code. The constructor supplies defaults
 * and Load replaces only what the store holds, so it can run on a fresh object whatever is stored.
 * The library folder is handled apart because it is checked on reading and not stored when it
 * equals the default.
 */
#include "app/CAlbum.h"

#include "app/Strings.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <array>

constinit FirstUse<CAlbum> g_album;

namespace {

const QString kLibraryPath = QStringLiteral("libraryPath");

// The numeric settings, in the order they are read and written.
struct NumberSetting {
    const char* name;
    int32_t CAlbum::*field;
};
constexpr std::array<NumberSetting, 9> kNumberSettings = {{
    {"frameX", &CAlbum::frameX},
    {"frameY", &CAlbum::frameY},
    {"frameWidth", &CAlbum::frameWidth},
    {"frameHeight", &CAlbum::frameHeight},
    {"frameMaximized", &CAlbum::frameMaximized},
    {"showCaptureConfirmation", &CAlbum::showCaptureConfirmation},
    {"showSaveAsImageWarning", &CAlbum::showSaveAsImageWarning},
    {"showExitFullscreenInformation", &CAlbum::showExitFullscreenInformation},
    {"language", &CAlbum::language},
}};

// The file pickers' folders, read and written like the library folder.
struct FolderSetting {
    const char* name;
    QString CAlbum::*field;
};
constexpr std::array<FolderSetting, 3> kFolderSettings = {{
    {"openFolder", &CAlbum::openFolder},
    {"saveFolder", &CAlbum::saveFolder},
    {"scalesFolder", &CAlbum::scalesFolder},
}};

SettingsStore OpenStore()
{
    return SettingsStore(UiString(Str::MakerName), UiString(Str::ProductName));
}

// A stored library folder is usable when it exists or can be made.
bool IsUsableFolder(const QString& path)
{
    // A relative path is refused because it would depend on the directory the program was started
    // from.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    // Asking has a side effect: a missing folder is created here, with its parents, and a failure
    // makes the path unusable.
    return QDir().mkpath(path);
}

} // namespace

CAlbum::CAlbum()
    : defaultLibraryPath(KnownFolders::Documents())
    , libraryPath(defaultLibraryPath)
{
}

CAlbum::~CAlbum() = default;

void CAlbum::Load()
{
    const SettingsStore store = OpenStore();
    if (std::optional<QString> path = store.ReadPath(kLibraryPath); path && IsUsableFolder(*path))
        libraryPath = *path;
    for (const NumberSetting& setting : kNumberSettings)
        if (std::optional<int32_t> value = store.ReadInt32(QString::fromLatin1(setting.name)))
            this->*setting.field = *value;
    // Unlike the library folder, these are taken as stored, without checking that they still
    // exist.
    for (const FolderSetting& setting : kFolderSettings)
        if (std::optional<QString> path = store.ReadPath(QString::fromLatin1(setting.name)))
            this->*setting.field = *path;
    modified = 0;
}

int32_t CAlbum::StoredLanguage()
{
    // Reads the store directly, without constructing g_album; the key must stay the one in
    // kNumberSettings.
    return OpenStore().ReadInt32(QStringLiteral("language")).value_or(0);
}

void CAlbum::Save()
{
    SettingsStore store = OpenStore();
    // The default is removed rather than written, so the next start follows whatever Documents
    // folder the constructor then finds.
    if (libraryPath.compare(defaultLibraryPath, Qt::CaseInsensitive) != 0)
        store.WritePath(kLibraryPath, libraryPath);
    else
        store.Remove(kLibraryPath);
    for (const NumberSetting& setting : kNumberSettings)
        store.WriteInt32(QString::fromLatin1(setting.name), this->*setting.field);
    for (const FolderSetting& setting : kFolderSettings) {
        const QString name = QString::fromLatin1(setting.name);
        if ((this->*setting.field).isEmpty())
            store.Remove(name);
        else
            store.WritePath(name, this->*setting.field);
    }
    store.Sync();
    modified = 0;
}
