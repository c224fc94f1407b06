#pragma once
#include "document/CDoc.h"
#include "frame/ApplicationCommands.h"
#include "frame/CPrintView.h"
#include "widgets/CommandLayer.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class CMyToolBarCtrl;
class CStatusBarCtrl;
class CChildViewImage;
class ChildView;
class VideoView;
class DocumentCommands;
class LibraryView;
class Pane;
class ImagePane;
class ResultsPane;
class QMenu;
class QMimeData;
class QTabWidget;
class QUrl;

// The program's only top-level window: menu bar, toolbar, the three pages
// (Video, Library, Document) under tabs, and the status bar with the zoom
// read-out. It routes commands to the page in front and carries those of
// general scope: open, close, create from the clipboard, options, help, about,
// the video preview and the two side panes. It owns the document the Document page
// shows and edits.
class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    enum Page { kVideoPage = 0, kLibraryPage = 1, kDocumentPage = 2 };

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Starts reading the toolbar's pictures, before the window is made.
    static void ReadToolBarPicturesAhead();

    // Opens an image or a document on the Document page, a video on the Video
    // page; false for a file of another kind, which changes nothing.
    bool OpenPath(const QString& path);
    void SelectPage(int page);
    // At start-up: the live preview when the eyepiece camera is attached, silently otherwise.
    void StartPreviewIfCameraAttached();
    void UpdateTitle();
    void UpdateZoomIndicator();

    // Stores the restored rectangle and the maximised state in the settings
    // when they changed.
    void SavePlacement();

    int CurrentPage() const { return m_currentPage; }
    CommandLayer& Commands() { return m_commands; }
    CDoc& Document() { return m_document; }
    CChildViewImage& ImageView() const { return *m_imageView; }
    DocumentCommands& Documents() const { return *m_documentCommands; }
    CMyToolBarCtrl& ToolBar() const { return *m_toolBar; }
    CStatusBarCtrl& StatusBar() const { return *m_statusBar; }
    QTabWidget& Tabs() const { return *m_tabs; }
    ChildView& VideoHost() const { return *m_videoHost; }
    ::VideoView& VideoView() const { return *m_videoView; }
    ChildView& DocumentHost() const { return *m_documentHost; }
    // The Library page's view, built on first use.
    LibraryView& Library();
    Pane& CameraPane() const { return *m_cameraPane; }
    ::ImagePane& ImagePane() const { return *m_imagePane; }
    ::ResultsPane& ResultsPane() const { return *m_resultsPane; }
    QMenu& ScaleMenu() const { return *m_scaleMenu; }
    QMenu& RecentFilesMenu() const { return *m_recentFilesMenu; }
    CPrintView* PrintPreview() const { return m_printView; }

    // The help page of the interface language beside the program.
    QString HelpFilePath() const;
    // How Help shows its page; the desktop's viewer unless a test puts another.
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    // Rebuilds a scale menu: the four scale commands, then the recent scales.
    void FillScaleMenu(QMenu& menu);
    // The File menu's recent files, from the settings.
    void FillRecentFilesMenu();
    // The document's file goes first among the recent files, here and on the desktop.
    void RememberRecentFile();
    // Opens the recent file at that index; one no longer there is said so and leaves the list.
    void OpenRecentFile(int index);
    void StartPrintPreview();
    void EndPrintPreview();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A file dropped on the window opens as File > Open would open it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    void RestorePlacement();
    std::vector<CommandTarget*> Route();
    // The first local file of a drag that the program opens; empty when there is none.
    static QString DroppedPath(const QMimeData* data);

    void OnFileOpen();
    void OnFileClose();
    void OnCreateFromClipboard();
    void OnOptions();
    void OnHelp();
    void OnAbout();
    // showPage: brings the Video page to front, as the command does.
    void OnVideoPreview(bool showPage);
    void TogglePane(ChildView& host, Pane& pane);
    // The results pane is shown on the Document page when the settings say so.
    void UpdateResultsPane();
    // Remembers the pane open or closed; opened, its table takes the keys.
    void ShowResultsPane(bool shown);
    // The Library page shows the library folder of the settings, made when missing.
    void ShowLibraryFolder();

    CDoc m_document;
    CommandLayer m_commands;
    ApplicationCommands m_application;
    CStatusBarCtrl* m_statusBar = nullptr;
    CMyToolBarCtrl* m_toolBar = nullptr;
    QTabWidget* m_tabs = nullptr;
    ChildView* m_videoHost = nullptr;
    Pane* m_cameraPane = nullptr;
    ::VideoView* m_videoView = nullptr;
    LibraryView* m_libraryView = nullptr;
    QWidget* m_libraryPage = nullptr;
    ChildView* m_documentHost = nullptr;
    ::ImagePane* m_imagePane = nullptr;
    CChildViewImage* m_imageView = nullptr;
    DocumentCommands* m_documentCommands = nullptr;
    ::ResultsPane* m_resultsPane = nullptr;
    QMenu* m_scaleMenu = nullptr;
    QMenu* m_recentFilesMenu = nullptr;
    QPointer<CPrintView> m_printView;
    int m_currentPage = 0;
    bool m_clipboardHasBitmap = false;
    std::function<bool(const QUrl&)> m_openUrl;
};
