#include "library/LibraryFilter.h"

#include <QDir>
#include <QFileSystemModel>

LibraryFilter::LibraryFilter(QFileSystemModel& files, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_files(files)
{
    setSourceModel(&files);
}

QModelIndex LibraryFilter::SetFolder(const QString& folder)
{
    // The model does nothing for its own root again: a folder removed and made anew
    // would stay empty.
    if (m_files.rootPath() == QDir(folder).absolutePath())
        m_files.setRootPath(QString());
    m_folder = m_files.setRootPath(folder);
    invalidateRowsFilter();
    return mapFromSource(m_folder);
}

bool LibraryFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_folder.isValid() || sourceParent != m_folder)
        return true;
    // Hidden files stay hidden, as the desktop's file managers show them by default.
    const QModelIndex file = m_files.index(sourceRow, 0, sourceParent);
    return !m_files.isDir(file) && !m_files.fileName(file).startsWith(u'.');
}

QModelIndex LibraryFilter::IndexOf(const QString& path) const
{
    return mapFromSource(m_files.index(path));
}

QString LibraryFilter::FilePath(const QModelIndex& index) const
{
    return m_files.filePath(mapToSource(index));
}

QString LibraryFilter::FileName(const QModelIndex& index) const
{
    return m_files.fileName(mapToSource(index));
}

QDateTime LibraryFilter::LastModified(const QModelIndex& index) const
{
    return m_files.lastModified(mapToSource(index));
}

int LibraryFilter::CompareNames(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Numbers by value: leading zeros skipped, then the longer run is larger.
            qsizetype startA = i, startB = j;
            while (startA < a.size() && a[startA] == u'0')
                ++startA;
            while (startB < b.size() && b[startB] == u'0')
                ++startB;
            qsizetype endA = startA, endB = startB;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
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
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal but for case or zeros: still a fixed order.
    return a.compare(b);
}

bool LibraryFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return CompareNames(m_files.fileName(left), m_files.fileName(right)) < 0;
}
