#include "library/LibraryFolderModel.h"

#include "platform/NativePath.h"
#include "library/ThumbnailCache.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Changes come in bursts (a copy of many files, a program saving through a temporary
// file): one listing after the burst.
constexpr int kPauseMs = 50;

QString ChildPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QUrl FileUrl(const QString& path)
{
    return QUrl::fromEncoded(ThumbnailCache::UriOf(path));
}

LibraryFolderModel::LibraryFolderModel(QStringList patterns, QObject* parent)
    : QAbstractListModel(parent)
{
    for (const QString& pattern : patterns)
        m_suffixes.append(pattern.mid(1)); // "*.jpg" -> ".jpg"
    m_pool.setMaxThreadCount(1);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LibraryFolderModel::Relist);
    connect(&m_watcher, &FolderWatch::ListChanged, this, [this] { m_pause.start(); });
    // A write whose end was lost would hold its file's picture for good: every file is
    // taken as it is now.
    connect(&m_watcher, &FolderWatch::Overflowed, this, [this] {
        m_writing.clear();
        m_pause.start();
    });
    connect(&m_watcher, &FolderWatch::Writing, this, [this](const QString& name) { m_writing.insert(name); });
    connect(&m_watcher, &FolderWatch::Written, this, [this](const QString& name) {
        m_writing.remove(name);
        m_written.insert(name);
        m_pause.start();
    });
}

LibraryFolderModel::~LibraryFolderModel()
{
    // A listing still running posts to this object; posted events die with it.
    m_pool.waitForDone();
}

void LibraryFolderModel::SetFolder(const QString& folder)
{
    beginResetModel();
    m_entries.clear();
    m_folder = folder;
    ++m_generation;
    m_writing.clear();
    m_written.clear();
    endResetModel();
    // Listed all the same: the page then shows what is there, without following it.
    if (!m_watcher.SetFolder(folder))
        qWarning("Changes of %s are not followed: %s", qUtf8Printable(folder), qUtf8Printable(m_watcher.Error()));
    if (!folder.isEmpty())
        Relist();
}

void LibraryFolderModel::Relist()
{
    const quint64 generation = m_generation;
    const QString folder = m_folder;
    const QStringList suffixes = m_suffixes;
    // The writes closed before this listing starts are in it; later ones wait for the next.
    QSet<QString> written = std::exchange(m_written, {});
    m_pool.start([this, generation, folder, suffixes, written = std::move(written)] {
        std::vector<Entry> entries;
        const QByteArray native = NativePath(folder);
        if (DIR* dir = ::opendir(native.constData())) {
            while (const dirent* item = ::readdir(dir)) {
                if (item->d_name[0] == '.')
                    continue;
                const QString name = PathFromNative(QByteArray(item->d_name));
                if (std::none_of(suffixes.cbegin(), suffixes.cend(),
                                 [&](const QString& suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); }))
                    continue;
                // Followed through links; only a regular file is one the program opens.
                struct stat status {};
                if (::fstatat(::dirfd(dir), item->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
                    continue;
                entries.push_back({name, qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000});
            }
            ::closedir(dir);
        }
        QMetaObject::invokeMethod(
            this, [this, generation, entries = std::move(entries), written] { Apply(generation, entries, written); },
            Qt::QueuedConnection);
    });
}

void LibraryFolderModel::Apply(quint64 generation, const std::vector<Entry>& entries, const QSet<QString>& written)
{
    if (generation != m_generation)
        return;
    QHash<QString, qint64> listed;
    for (const Entry& entry : entries)
        listed.insert(entry.name, entry.modifiedMs);
    // Gone first, from the end so the rows above keep their numbers; then the changed, then the new.
    for (int row = int(m_entries.size()) - 1; row >= 0; --row) {
        if (!listed.contains(m_entries[size_t(row)].name)) {
            beginRemoveRows({}, row, row);
            m_entries.erase(m_entries.begin() + row);
            endRemoveRows();
        }
    }
    // A file still being written keeps what it showed: one new picture once it is closed,
    // not one for each of the pieces it came in. Its time may not have changed at all (a
    // write within the clock's last tick), its content has.
    std::vector<int> changed;
    QStringList rewritten;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        Entry& entry = m_entries[row];
        const qint64 modified = listed.take(entry.name);
        if (m_writing.contains(entry.name))
            continue;
        if (modified != entry.modifiedMs || written.contains(entry.name)) {
            entry.modifiedMs = modified;
            changed.push_back(int(row));
            rewritten.append(ChildPath(m_folder, entry.name));
        }
    }
    if (!rewritten.isEmpty())
        Q_EMIT Rewritten(rewritten);
    for (const int row : changed)
        Q_EMIT dataChanged(index(row), index(row));
    std::vector<Entry> added;
    for (const Entry& entry : entries)
        if (listed.contains(entry.name))
            added.push_back(entry);
    if (!added.empty()) {
        const int first = int(m_entries.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_entries.insert(m_entries.end(), added.begin(), added.end());
        endInsertRows();
    }
    // A file removed or renamed away while written gives no word of its end.
    m_writing.removeIf([this](const QString& name) { return RowOf(name) < 0; });
    Q_EMIT Loaded(m_folder);
}

int LibraryFolderModel::RowOf(const QString& name) const
{
    for (size_t row = 0; row < m_entries.size(); ++row)
        if (m_entries[row].name == name)
            return int(row);
    return -1;
}

QString LibraryFolderModel::FileName(int row) const
{
    return row >= 0 && size_t(row) < m_entries.size() ? m_entries[size_t(row)].name : QString();
}

QString LibraryFolderModel::FilePath(int row) const
{
    const QString name = FileName(row);
    return name.isEmpty() ? QString() : ChildPath(m_folder, name);
}

qint64 LibraryFolderModel::LastModifiedMs(int row) const
{
    return row >= 0 && size_t(row) < m_entries.size() ? m_entries[size_t(row)].modifiedMs : 0;
}

int LibraryFolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LibraryFolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_entries.size())
        return {};
    const QString& name = m_entries[size_t(index.row())].name;
    switch (role) {
    case Qt::DisplayRole:
        return DisplayName(name);
    case Qt::EditRole:
        return name;
    default:
        return {};
    }
}

Qt::ItemFlags LibraryFolderModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
           | Qt::ItemNeverHasChildren;
}

bool LibraryFolderModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || size_t(index.row()) >= m_entries.size())
        return false;
    const QString name = value.toString();
    if (name.isEmpty() || name.contains(u'/') || name == u"."_qs || name == u".."_qs)
        return false;
    Entry& entry = m_entries[size_t(index.row())];
    if (name == entry.name)
        return true;
    const QByteArray from = NativePath(ChildPath(m_folder, entry.name));
    const QByteArray to = NativePath(ChildPath(m_folder, name));
    // Never over another file: the system refuses when the name is taken.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without that flag: checked first, as well as can be.
        struct stat status {};
        if (::lstat(to.constData(), &status) == 0 || errno != ENOENT || std::rename(from.constData(), to.constData()) != 0)
            return false;
    }
    entry.name = name;
    Q_EMIT dataChanged(index, index);
    // A name that no longer matches the patterns leaves with the next listing.
    m_pause.start();
    return true;
}

QStringList LibraryFolderModel::mimeTypes() const
{
    return {u"text/uri-list"_qs};
}

QMimeData* LibraryFolderModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.column() == 0)
            urls.append(FileUrl(FilePath(index.row())));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}
