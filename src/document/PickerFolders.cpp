#include "document/PickerFolders.h"

#include "app/CAlbum.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString& StoredFolder(PickerKind kind)
{
    switch (kind) {
    case PickerKind::Open: return g_album->openFolder;
    case PickerKind::Save: return g_album->saveFolder;
    case PickerKind::Scales: break;
    }
    return g_album->scalesFolder;
}

} // namespace

QString PickerStartFolder(PickerKind kind, const QString& documentPath)
{
    const QString& stored = StoredFolder(kind);
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    if (!documentPath.isEmpty()) {
        const QString own = QFileInfo(documentPath).absolutePath();
        if (QFileInfo(own).isDir())
            return own;
    }
    return KnownFolders::Pictures();
}

void RememberPickerFolder(PickerKind kind, const QString& chosenFile)
{
    const QString folder = QDir::cleanPath(QFileInfo(chosenFile).absolutePath());
    QString& stored = StoredFolder(kind);
    // An unchanged folder returns early, so that g_album is not marked modified for nothing.
    if (folder.isEmpty() || folder == stored)
        return;
    stored = folder;
    g_album->modified = 1;
}
