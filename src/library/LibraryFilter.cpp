#include "library/LibraryFilter.h"

#include "library/LibraryFolderModel.h"

#include <QDir>
#include <QFileInfo>

LibraryFilter::LibraryFilter(LibraryFolderModel& files, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_files(files)
{
    setSourceModel(&files);
}

void LibraryFilter::SetFolder(const QString& folder)
{
    m_files.SetFolder(folder);
}

QModelIndex LibraryFilter::IndexOf(const QString& path) const
{
    const QFileInfo info(path);
    if (QDir::cleanPath(info.path()) != QDir::cleanPath(m_files.Folder()))
        return {};
    const int row = m_files.RowOf(info.fileName());
    return row < 0 ? QModelIndex() : mapFromSource(m_files.index(row));
}

QString LibraryFilter::FilePath(const QModelIndex& index) const
{
    return m_files.FilePath(mapToSource(index).row());
}

QString LibraryFilter::FileName(const QModelIndex& index) const
{
    return m_files.FileName(mapToSource(index).row());
}

QDateTime LibraryFilter::LastModified(const QModelIndex& index) const
{
    return QDateTime::fromMSecsSinceEpoch(m_files.LastModifiedMs(mapToSource(index).row()));
}

int LibraryFilter::CompareNames(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Numbers by value: leading zeros skipped, then the longer run is larger.
            qsizetype startA = i, startB = j;
            // A run of zeros alone becomes empty, and so ranks below any other number.
            while (startA < a.size() && a[startA] == u'0')
                ++startA;
            while (startB < b.size() && b[startB] == u'0')
                ++startB;
            qsizetype endA = startA, endB = startB;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // "b9" against "b10" has runs of 1 and 2 digits, so "b9" comes first. Nothing is
            // converted to an integer, so long runs cannot overflow.
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            if (const int order = a.sliced(startA, endA - startA).compare(b.sliced(startB, endB - startB)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        // The dot before anything else, so a name comes before its numbered copies:
        // "image.jpg", "image (2).jpg".
        if (x != y) {
            if (x == u'.' || y == u'.')
                return x == u'.' ? -1 : 1;
            return x < y ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One name is used up: the one with text left over comes later.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal but for case or zeros: still a fixed order.
    return a.compare(b);
}

bool LibraryFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return CompareNames(m_files.FileName(left.row()), m_files.FileName(right.row())) < 0;
}
