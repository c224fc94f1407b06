#include "library/LibraryView.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "library/LibraryFilter.h"
#include "library/LibraryFolderModel.h"
#include "library/LibraryItemDelegate.h"
#include "platform/NativePath.h"
#include "library/ThumbnailLoader.h"
#include "prompts/Prompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The files the program opens; legacy .tvi documents are left out.
const QStringList kPatterns = {
    u"*.bmp"_qs, u"*.dib"_qs, u"*.jpg"_qs, u"*.jpeg"_qs, u"*.jpe"_qs, u"*.jfif"_qs, u"*.gif"_qs, u"*.tif"_qs,
    u"*.tiff"_qs, u"*.png"_qs, u"*.avi"_qs, u"*.wmv"_qs, u"*.m4v"_qs, u"*.mp4"_qs, u"*.mp4v"_qs, u"*.zelv"_qs,
};

} // namespace

LibraryView::LibraryView(QWidget* parent)
    : QListView(parent)
    , m_files(new LibraryFolderModel(kPatterns, this))
    , m_model(new LibraryFilter(*m_files, this))
    , m_thumbnails(new ThumbnailLoader(this))
    , m_delegate(new LibraryItemDelegate(*m_model, *m_thumbnails, this))
    , m_folderWatch(new QFileSystemWatcher(this))
    , m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(u"libraryView"_qs);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(4);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(48);
    setItemDelegate(m_delegate);
    m_model->sort(0, Qt::AscendingOrder);

    connect(m_files, &LibraryFolderModel::Loaded, this, [this](const QString& folder) {
        if (model() == m_model && folder == m_folder) {
            m_loaded = true;
            viewport()->update();
        }
    });
    // A folder removed while shown empties the page, which then says why; made again, it comes back.
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, this, [this] {
        const QFileInfo info(m_folder);
        if ((info.isDir() && info.isReadable() && info.isExecutable()) != m_usable)
            SetFolder(m_folder);
    });
    connect(m_files, &LibraryFolderModel::Rewritten, m_thumbnails, &ThumbnailLoader::Refresh);
    connect(m_thumbnails, &ThumbnailLoader::Ready, this, [this](const QString& path) {
        const QModelIndex index = m_model->IndexOf(path);
        if (index.isValid())
            update(index);
    });
    m_thumbnails->SetStillWanted([this](const QString& path) { return ItemOnScreen(path); });
    connect(m_delegate, &LibraryItemDelegate::RenameFailed, this, [](const QString& name) {
        ShowErrorMessage(FormatText(UiString(Str::CannotRenameFile), {name}));
    });
}

// The models, loader and delegate are children of the view and go with it; the loader's destructor
// waits for its worker threads.
LibraryView::~LibraryView() = default;

void LibraryView::SetFolder(const QString& folder)
{
    m_folder = folder;
    m_loaded = false;
    m_thumbnails->Clear();
    const QFileInfo info(folder);
    m_usable = !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
    m_model->SetFolder(m_usable ? folder : QString());
    QItemSelectionModel* previous = selectionModel();
    // Without a folder the view holds no model at all, so nothing outside it can be selected.
    setModel(m_usable ? m_model : nullptr);
    if (previous && previous != selectionModel())
        previous->deleteLater();
    viewport()->update();
    if (const QStringList watched = m_folderWatch->directories(); !watched.isEmpty())
        m_folderWatch->removePaths(watched);
    if (!folder.isEmpty()) {
        for (const QString& path : {folder, info.absolutePath()})
            if (QFileInfo(path).isDir())
                m_folderWatch->addPath(path);
    }
}

QStringList LibraryView::FileNames() const
{
    QStringList names;
    if (model() != m_model)
        return names;
    const QModelIndex root = rootIndex();
    for (int row = 0, rows = m_model->rowCount(root); row < rows; ++row)
        names.append(m_model->FileName(m_model->index(row, 0)));
    return names;
}

// While a listing is still on its way this returns nothing, so a folder full of files is not
// called empty for a moment.
QString LibraryView::PlaceholderText() const
{
    if (!m_usable)
        return FormatText(UiString(Str::LibraryFolderUnusable), {QDir::toNativeSeparators(m_folder)});
    if (m_loaded && m_model->rowCount(rootIndex()) == 0)
        return UiString(Str::LibraryEmpty);
    return {};
}

QStringList LibraryView::SelectedPaths() const
{
    if (model() != m_model)
        return {};
    QModelIndexList indexes = selectionModel()->selectedIndexes();
    // selectedIndexes promises no order: files picked at rows 5, then 2, come out here as 2, 5.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0 && index.parent() == rootIndex())
            paths.append(m_model->FilePath(index));
    return paths;
}

bool LibraryView::SelectFile(const QString& name, QItemSelectionModel::SelectionFlags how)
{
    if (model() != m_model)
        return false;
    const QModelIndex index = m_model->IndexOf(QDir(m_folder).filePath(name));
    // Only direct children of the shown folder qualify, so a name that leads elsewhere selects
    // nothing.
    if (!index.isValid() || index.parent() != rootIndex())
        return false;
    selectionModel()->setCurrentIndex(index, how);
    return true;
}

QRect LibraryView::ItemRect(const QString& name) const
{
    if (model() != m_model)
        return {};
    const QModelIndex index = m_model->IndexOf(QDir(m_folder).filePath(name));
    if (!index.isValid())
        return {};
    // The list view puts off its layout, and until that has run visualRect can give an outdated
    // position.
    const_cast<LibraryView*>(this)->executeDelayedItemsLayout();
    return visualRect(index);
}

// An item that is only partly visible counts. On a hidden page nothing does, so pending requests
// are dropped; painting the items again asks for them anew.
bool LibraryView::ItemOnScreen(const QString& path) const
{
    if (!isVisible() || model() != m_model)
        return false;
    const QModelIndex index = m_model->IndexOf(path);
    return index.isValid() && visualRect(index).intersects(viewport()->rect());
}

// A single selected file wins over the current item. With none or several selected the current
// item decides, so Enter on three selected files opens just one.
QString LibraryView::CurrentPath() const
{
    const QStringList selected = SelectedPaths();
    if (selected.size() == 1)
        return selected.front();
    const QModelIndex current = currentIndex();
    return model() == m_model && current.isValid() ? m_model->FilePath(current) : QString();
}

void LibraryView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    const QString text = PlaceholderText();
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Keeps 24 pixels free on each side: a 400 × 300 viewport leaves 352 × 252 for the wrapped
    // text.
    const QRect area = viewport()->rect().adjusted(24, 24, -24, -24);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void LibraryView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || model() != m_model || !index.isValid())
        return QListView::mouseDoubleClickEvent(event);
    event->accept();
    RequestOpen(m_model->FilePath(index));
}

void LibraryView::RequestOpen(const QString& path)
{
    if (HoldsRawBytes(path)) {
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {DisplayName(QFileInfo(path).fileName())}),
                         UiString(Str::NameNotUtf8));
        return;
    }
    Q_EMIT OpenRequested(path);
}

void LibraryView::keyPressEvent(QKeyEvent* event)
{
    // During a rename these keys belong to the name, so Delete must not reach the files.
    if (state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenCurrent();
            event->accept();
            return;
        // Modifiers are not looked at, so Shift+Delete also moves to the trash.
        case Qt::Key_Delete:
            MoveSelectionToTrash();
            event->accept();
            return;
        default:
            break;
        }
        // Taken before the base class, which would copy the current item's text instead of the
        // files.
        if (event->matches(QKeySequence::Copy)) {
            CopySelection();
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void LibraryView::startDrag(Qt::DropActions supportedActions)
{
    // Files are offered as copies only: a drop that moved them would leave the library behind our back.
    if (supportedActions & Qt::CopyAction)
        QListView::startDrag(Qt::CopyAction);
}

void LibraryView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    m_thumbnails->Reconsider();
}

void LibraryView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_thumbnails->Reconsider();
}

bool LibraryView::OnCommand(int)
{
    return false;
}

bool LibraryView::OnUpdateCommand(CmdUI&)
{
    return false;
}
