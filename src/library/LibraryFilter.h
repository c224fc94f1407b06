#pragma once
#include <QDateTime>
#include <QSortFilterProxyModel>

class QFileSystemModel;

// The file system as the Library page sees it: the folder's subfolders, hidden
// files, pipes, devices and sockets left out (the folders above it stay, hidden or not, or the
// folder itself could not be reached), sorted by name as the desktop's file
// managers sort (ignoring case, numbers by value: "b9" before "b10"), and
// the file system model's questions asked with the page's own indexes.
class LibraryFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LibraryFilter(QFileSystemModel& files, QObject* parent = nullptr);

    // Shows that folder's files; the index of the folder, invalid when it has none.
    QModelIndex SetFolder(const QString& folder);
    QModelIndex IndexOf(const QString& path) const;
    QString FilePath(const QModelIndex& index) const;
    QString FileName(const QModelIndex& index) const;
    QDateTime LastModified(const QModelIndex& index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

public:
    // Compares names piece by piece: runs of digits by value, the dot first, the
    // rest ignoring case.
    static int CompareNames(QStringView a, QStringView b);

private:
    QFileSystemModel& m_files;
    QPersistentModelIndex m_folder;
};
