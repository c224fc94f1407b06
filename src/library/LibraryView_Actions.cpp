#include "library/LibraryView.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "imaging/PictureSeries.h"
#include "library/LibraryFolderModel.h"
#include "platform/NativePath.h"
#include "prompts/Prompts.h"
#include "platform/UniqueFilePath.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// Menu items show the keys that do the same on the page itself.
QAction* AddItem(QMenu& menu, int slot, bool enabled, const QKeySequence& keys = {})
{
    QAction* action = menu.addAction(UiString(slot));
    action->setEnabled(enabled);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // The page handles these keys in keyPressEvent, so the shortcut is kept to the menu and
        // does not compete with it.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Some platforms hide shortcuts in context menus unless told otherwise.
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
    connect(AddItem(menu, Str::FuseFocusSeries, selected >= kMinSeriesPictures && selected <= kMaxFocusSlices),
            &QAction::triggered, this, &LibraryView::FuseFocusSeries);
    connect(AddItem(menu, Str::StitchMosaic, selected >= kMinSeriesPictures && selected <= kMaxMosaicFields),
            &QAction::triggered, this, &LibraryView::StitchMosaic);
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
    // From the keyboard the pointer may be anywhere, so the menu opens at the centre of the
    // current item.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        at = viewport()->mapToGlobal(visualRect(index).center());
    } else {
        index = indexAt(event->pos());
    }
    // Without an item to act on, as on empty space, no menu appears.
    if (model() == nullptr || !index.isValid())
        return;
    // The menu acts on what was clicked: an item outside the selection becomes the selection.
    if (!selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    QMenu menu(this);
    FillContextMenu(menu);
    // Blocks until the menu closes, so the local menu outlives the action chosen in it.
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

// Hands over the library folder itself, so the selection plays no part here.
void LibraryView::ShowInFileManager()
{
    if (!m_openUrl(QUrl::fromLocalFile(m_folder)))
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {QDir::toNativeSeparators(m_folder)}));
}

void LibraryView::RenameCurrent()
{
    const QModelIndex index = currentIndex();
    // Opens the editor directly, whatever the edit triggers allow. The delegate writes the name
    // back and reports a refused one through RenameFailed, which the constructor connects to a
    // message.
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

void LibraryView::FuseFocusSeries()
{
    MakeFromSeries(int(SeriesKind::FocusStack));
}

void LibraryView::StitchMosaic()
{
    MakeFromSeries(int(SeriesKind::Mosaic));
}

void LibraryView::MakeFromSeries(int kindNumber)
{
    const auto kind = SeriesKind(kindNumber);
    const QStringList paths = SelectedPaths();
    QStringList names;
    for (const QString& path : paths)
        names.append(DisplayName(QFileInfo(path).fileName()));
    const int headline = kind == SeriesKind::FocusStack ? Str::CannotFuseSeries : Str::CannotStitchMosaic;

    // The work runs on a thread of its own; the window goes on drawing and answering,
    // and Cancel is seen by the work within a fraction of a second.
    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<int> permille{0};
        SeriesJobResult result;
    };
    auto shared = std::make_shared<Shared>();
    const QString folder = m_folder;
    const int pattern = kind == SeriesKind::FocusStack ? Str::FocusStackFileName : Str::MosaicFileName;
    const QString name = FormatText(UiString(pattern), {QDate::currentDate().year(), QDate::currentDate().month(),
                                                        QDate::currentDate().day()});
    std::unique_ptr<QThread> worker(QThread::create([shared, kind, paths, folder, name] {
        SeriesControl control;
        control.cancel = &shared->cancel;
        control.progress = [shared](double done) { shared->permille = int(done * 1000); };
        shared->result = RunPictureSeries(kind, paths, [&] { return UniqueFilePath(folder, name, UniqueName::Claim); },
                                          control);
    }));

    QProgressDialog dialog(FormatText(UiString(kind == SeriesKind::FocusStack ? Str::FusingFocusSeries : Str::StitchingMosaic),
                                      {paths.size()}),
                           UiString(Str::Cancel), 0, 1000, this);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    connect(&dialog, &QProgressDialog::canceled, &dialog, [shared] { shared->cancel = true; });
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, &dialog, [&dialog, shared] {
        if (!dialog.wasCanceled())
            dialog.setValue(std::min(999, shared->permille.load()));
    });
    ticks.start(50);
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    dialog.show();
    worker->start();
    loop.exec();
    worker->wait();
    ticks.stop();
    dialog.close();

    const SeriesJobResult& result = shared->result;
    if (result.problem == SeriesProblem::Cancelled)
        return;
    if (result.problem != SeriesProblem::None) {
        SeriesJobResult named = result;
        // The result's name is the library's own, shown as the others are.
        named.written = DisplayName(QFileInfo(result.written).fileName());
        ShowErrorMessage(UiString(headline), SeriesProblemText(kind, named, names));
        return;
    }
    RequestOpen(result.written);
    if (const QString leftOut = SeriesLeftOutText(result, names); !leftOut.isEmpty())
        ShowInformationMessage(leftOut);
}
