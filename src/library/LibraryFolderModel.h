#pragma once
#include "platform/FolderWatch.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <vector>

// The regular files of one folder whose names match the Library's patterns, hidden
// ones left out, listed off the interface thread and kept up to date as the folder
// changes, files written in place included. The folder is read through its bytes, so
// that a name that is not valid UTF-8 is listed too (carried as NativePath describes);
// Qt's own listings drop such names. Pipes, devices and sockets are never listed: whoever read one could block.
class LibraryFolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Patterns as "*.ext", matched ignoring case.
    explicit LibraryFolderModel(QStringList patterns, QObject* parent = nullptr);
    ~LibraryFolderModel() override;

    // Lists that folder from now on; Loaded follows once its first listing has arrived.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return m_folder; }

    // The row of the file of that name, -1 when it is not listed.
    int RowOf(const QString& name) const;
    QString FileName(int row) const;
    QString FilePath(int row) const;
    qint64 LastModifiedMs(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Renames the file on the disk, never over an existing one; false when it cannot.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

Q_SIGNALS:
    void Loaded(const QString& folder);
    // Listed files whose content may have changed since they were last listed (written
    // again, replaced, or of another time): their pictures are to be made again. Comes
    // before the rows' dataChanged.
    void Rewritten(const QStringList& paths);

private:
    struct Entry {
        QString name;
        qint64 modifiedMs = 0;
    };
    void Relist();
    void Apply(quint64 generation, const std::vector<Entry>& entries, const QSet<QString>& written);

    QStringList m_suffixes;
    QString m_folder;
    std::vector<Entry> m_entries;
    quint64 m_generation = 0;
    FolderWatch m_watcher;
    // Files being written, left as they were listed until they are closed.
    QSet<QString> m_writing;
    // Files closed after a write since the last listing started.
    QSet<QString> m_written;
    QTimer m_pause;
    QThreadPool m_pool;
};

// The file URL of a path as the desktop writes it, whatever bytes its name holds.
QUrl FileUrl(const QString& path);
