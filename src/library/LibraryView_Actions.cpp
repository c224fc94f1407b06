#include "library/LibraryView.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "library/LibraryFolderModel.h"
#include "platform/NativePath.h"
#include "prompts/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

// Menu items show the keys that do the same on the page itself.
QAction* AddItem(QMenu& menu, int slot, bool enabled, const QKeySequence& keys = {})
{
    QAction* action = menu.addAction(UiString(slot));
    action->setEnabled(enabled);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    return action;
}

} // namespace

void LibraryView::FillContextMenu(QMenu& menu)
{
    const qsizetype selected = SelectedPaths().size();
    QAction* open = AddItem(menu, Str::OpenWithZelvio, selected == 1);
    connect(open, &QAction::triggered, this, &LibraryView::OpenCurrent);
    menu.setDefaultAction(open);
    connect(AddItem(menu, Str::OpenWithDefaultProgram, selected == 1), &QAction::triggered, this,
            &LibraryView::OpenWithDefaultProgram);
    connect(AddItem(menu, Str::ShowInFileManager, selected > 0), &QAction::triggered, this,
            &LibraryView::ShowInFileManager);
    menu.addSeparator();
    connect(AddItem(menu, Str::Copy, selected > 0, QKeySequence::Copy), &QAction::triggered, this,
            &LibraryView::CopySelection);
    menu.addSeparator();
    connect(AddItem(menu, Str::Rename, selected == 1, QKeySequence(Qt::Key_F2)), &QAction::triggered, this,
            &LibraryView::RenameCurrent);
    connect(AddItem(menu, Str::MoveToTrash, selected > 0, QKeySequence(Qt::Key_Delete)), &QAction::triggered, this,
            &LibraryView::MoveSelectionToTrash);
}

void LibraryView::contextMenuEvent(QContextMenuEvent* event)
{
    QModelIndex index;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        at = viewport()->mapToGlobal(visualRect(index).center());
    } else {
        index = indexAt(event->pos());
    }
    if (model() == nullptr || !index.isValid())
        return;
    // The menu acts on what was clicked: an item outside the selection becomes the selection.
    if (!selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(at);
}

void LibraryView::OpenCurrent()
{
    const QString path = CurrentPath();
    if (!path.isEmpty())
        RequestOpen(path);
}

void LibraryView::OpenWithDefaultProgram()
{
    const QString path = CurrentPath();
    if (!path.isEmpty() && !m_openUrl(FileUrl(path)))
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {DisplayName(QFileInfo(path).fileName())}));
}

void LibraryView::ShowInFileManager()
{
    if (!m_openUrl(QUrl::fromLocalFile(m_folder)))
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {QDir::toNativeSeparators(m_folder)}));
}

void LibraryView::RenameCurrent()
{
    const QModelIndex index = currentIndex();
    if (index.isValid())
        edit(index);
}

void LibraryView::MoveSelectionToTrash()
{
    QStringList failed;
    for (const QString& path : SelectedPaths())
        if (!QFile::moveToTrash(path))
            failed.append(DisplayName(QFileInfo(path).fileName()));
    if (failed.isEmpty())
        return;
    // One message however many failed: the first file named, the others listed below.
    ShowErrorMessage(FormatText(UiString(Str::CannotMoveToTrash), {failed.front()}),
                     failed.size() > 1 ? failed.join(u'\n') : QString());
}

void LibraryView::CopySelection()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    QByteArray gnome = "copy";
    for (const QString& path : paths) {
        urls.append(FileUrl(path));
        gnome += '\n' + urls.back().toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    // GNOME's file manager pastes files from its own format rather than the URL list.
    data->setData(u"x-special/gnome-copied-files"_qs, gnome);
    QApplication::clipboard()->setMimeData(data);
}
