#include "app/CAlbum.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <filesystem>
#include <system_error>

constinit FirstUse<CAlbum> g_album;

namespace {

const QString kLibraryPath = QStringLiteral("libraryPath");

// The numeric settings, in the order they are read and written.
struct NumberSetting {
    const char* name;
    int32_t CAlbum::*field;
};
constexpr std::array<NumberSetting, 12> kNumberSettings = {{
    {"frameX", &CAlbum::frameX},
    {"frameY", &CAlbum::frameY},
    {"frameWidth", &CAlbum::frameWidth},
    {"frameHeight", &CAlbum::frameHeight},
    {"frameMaximized", &CAlbum::frameMaximized},
    {"showCaptureConfirmation", &CAlbum::showCaptureConfirmation},
    {"showSaveAsImageWarning", &CAlbum::showSaveAsImageWarning},
    {"showExitFullscreenInformation", &CAlbum::showExitFullscreenInformation},
    {"language", &CAlbum::language},
    {"scaleBarShown", &CAlbum::scaleBarShown},
    {"scaleBarCorner", &CAlbum::scaleBarCorner},
    {"resultsPaneShown", &CAlbum::resultsPaneShown},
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

// "counterGroupName1" to "counterGroupName5".
QString CounterGroupNameSetting(size_t group)
{
    return QStringLiteral("counterGroupName%1").arg(group + 1);
}

CounterGroupNames ReadCounterGroupNames(const SettingsStore& store)
{
    CounterGroupNames names;
    for (size_t group = 0; group < names.size(); ++group)
        names[group] = store.ReadText(CounterGroupNameSetting(group)).value_or(QString());
    return names;
}

// The recent files in one value, a path a line, the home folder kept as "$HOME".
const QString kRecentFiles = QStringLiteral("recentFiles");

SettingsStore OpenStore()
{
    return SettingsStore(UiString(Str::MakerName), UiString(Str::ProductName));
}

// A stored library folder is taken as the user chose it, whether it is there or not (a
// disk not plugged in comes back); only a value that names no folder at all is not.
bool IsFolderPath(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path);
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
    if (std::optional<QString> path = store.ReadPath(kLibraryPath); path && IsFolderPath(*path))
        libraryPath = *path;
    for (const NumberSetting& setting : kNumberSettings)
        if (std::optional<int32_t> value = store.ReadInt32(QString::fromLatin1(setting.name)))
            this->*setting.field = *value;
    for (const FolderSetting& setting : kFolderSettings)
        if (std::optional<QString> path = store.ReadPath(QString::fromLatin1(setting.name)))
            this->*setting.field = *path;
    counterGroupNames = ReadCounterGroupNames(store);
    recentFiles.clear();
    if (std::optional<QString> stored = store.ReadText(kRecentFiles))
        for (const QString& line : stored->split(u'\n', Qt::SkipEmptyParts))
            if (recentFiles.size() < kMaxRecentFiles)
                recentFiles.append(SettingsStore::ExpandHome(line));
    modified = 0;
}

void CAlbum::AddRecentFile(const QString& path)
{
    // A name with a line break cannot be stored a path a line.
    if (path.isEmpty() || path.contains(u'\n'))
        return;
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    while (recentFiles.size() > kMaxRecentFiles)
        recentFiles.removeLast();
    modified = 1;
}

void CAlbum::RemoveRecentFile(const QString& path)
{
    if (recentFiles.removeAll(path) > 0)
        modified = 1;
}

int32_t CAlbum::StoredLanguage()
{
    // Reads the store directly, without constructing g_album; the key must stay the one in
    // kNumberSettings.
    return OpenStore().ReadInt32(QStringLiteral("language")).value_or(0);
}

CounterGroupNames CAlbum::StoredCounterGroupNames()
{
    return ReadCounterGroupNames(OpenStore());
}

void CAlbum::Save()
{
    SettingsStore store = OpenStore();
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
    for (size_t group = 0; group < counterGroupNames.size(); ++group) {
        if (counterGroupNames[group].isEmpty())
            store.Remove(CounterGroupNameSetting(group));
        else
            store.WriteText(CounterGroupNameSetting(group), counterGroupNames[group]);
    }
    if (recentFiles.isEmpty()) {
        store.Remove(kRecentFiles);
    } else {
        QStringList stored;
        for (const QString& path : recentFiles)
            stored.append(SettingsStore::CollapseHome(path));
        store.WriteText(kRecentFiles, stored.join(u'\n'));
    }
    store.Sync();
    modified = 0;
}

QString MakeLibraryFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return {};
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (!error && QFileInfo(path).isDir())
        return {};
    // The nearest part of the path that is there: what stands in the way.
    QFileInfo there(QDir::cleanPath(path));
    while (!there.exists() && !there.isRoot())
        there = QFileInfo(there.absolutePath());
    if (there.exists() && !there.isDir())
        return FormatText(UiString(Str::NotAFolder), {QDir::toNativeSeparators(there.absoluteFilePath())});
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted
        || error == std::errc::read_only_file_system)
        return UiString(Str::NoPermissionToWrite);
    if (error == std::errc::no_space_on_device)
        return UiString(Str::DiskFull);
    return error ? QString::fromLocal8Bit(error.message()) : UiString(Str::NoPermissionToWrite);
}
