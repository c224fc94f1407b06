#pragma once
#include <QDateTime>
#include <QSortFilterProxyModel>

class LibraryFolderModel;

// The Library page's files sorted by name as the desktop's file managers sort
// (ignoring case, numbers by value: "b9" before "b10"), and the folder model's
// questions asked with the page's own indexes.
class LibraryFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LibraryFilter(LibraryFolderModel& files, QObject* parent = nullptr);

    void SetFolder(const QString& folder);
    // The index of a file of the folder; invalid when it is not listed.
    QModelIndex IndexOf(const QString& path) const;
    QString FilePath(const QModelIndex& index) const;
    QString FileName(const QModelIndex& index) const;
    QDateTime LastModified(const QModelIndex& index) const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

public:
    // Compares names piece by piece: runs of digits by value, the dot first, the
    // rest ignoring case.
    static int CompareNames(QStringView a, QStringView b);

private:
    LibraryFolderModel& m_files;
};
