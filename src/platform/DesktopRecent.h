#pragma once
#include <QDateTime>
#include <QString>

// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel), which file
// managers and file pickers offer. Adding a file keeps everything else the list holds: the
// other files and the other programs' entries for this one.
namespace DesktopRecent {

// Where the list is.
QString ListPath();
// Adds path (or brings its entry up to date) as used now by this program, with its mime
// type; the list is replaced only once written whole. Empty on success, else why not.
QString AddFile(const QString& path, const QString& mimeType, const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace DesktopRecent
