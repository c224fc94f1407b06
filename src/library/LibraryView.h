#pragma once
#include "widgets/CommandLayer.h"

#include <QListView>
#include <functional>

class LibraryFilter;
class LibraryItemDelegate;
class LibraryFolderModel;
class QFileSystemWatcher;
class QMenu;
class ThumbnailLoader;

// The Library page: the files of the library folder that the program opens, as
// thumbnails sorted by name, kept up to date as other programs change the
// folder. Opening a file is asked of whoever listens to OpenRequested; the
// context menu carries the usual file actions. No document or video command
// applies here, so the page handles none.
class LibraryView : public QListView, public CommandTarget {
    Q_OBJECT
public:
    explicit LibraryView(QWidget* parent = nullptr);
    ~LibraryView() override;

    // Shows that folder from now on; a folder that cannot be read shows a line saying so.
    void SetFolder(const QString& folder);
    QString Folder() const { return m_folder; }
    // True once the folder's listing has arrived.
    bool Loaded() const { return m_loaded; }

    // The names shown, in order.
    QStringList FileNames() const;
    // The text drawn over an empty page, empty while files are shown.
    QString PlaceholderText() const;
    // The full paths of the selected files, in the order shown.
    QStringList SelectedPaths() const;
    // Selects the file of that name and makes it current; false when it is not shown.
    bool SelectFile(const QString& name, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect);
    // The rectangle of a file's item in the viewport; empty when it is not shown.
    QRect ItemRect(const QString& name) const;

    // Fills a context menu for the selected files; its default action opens in the program.
    void FillContextMenu(QMenu& menu);
    void OpenCurrent();
    void OpenWithDefaultProgram();
    void ShowInFileManager();
    void RenameCurrent();
    void MoveSelectionToTrash();
    void CopySelection();
    // Fuses the selected focus series, or stitches the selected fields, into a new
    // picture of the library, opened once made; a progress dialog offers Cancel.
    void FuseFocusSeries();
    void StitchMosaic();

    // How a URL is handed to the desktop; tests replace it so that nothing is launched.
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    ThumbnailLoader& Thumbnails() const { return *m_thumbnails; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

Q_SIGNALS:
    void OpenRequested(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString CurrentPath() const;
    // Asks for the file to be opened, or says why a name the program cannot reach is not.
    void RequestOpen(const QString& path);
    bool ItemOnScreen(const QString& path) const;
    void MakeFromSeries(int kind);

    LibraryFolderModel* m_files;
    LibraryFilter* m_model;
    ThumbnailLoader* m_thumbnails;
    LibraryItemDelegate* m_delegate;
    // The folder and the one above it: the folder removed or made again while shown.
    QFileSystemWatcher* m_folderWatch;
    QString m_folder;
    bool m_usable = false;
    bool m_loaded = false;
    std::function<bool(const QUrl&)> m_openUrl;
};
