#include "frame/CMainFrame.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "correction/ImagePane.h"
#include "document/CDoc.h"
#include "document/DocumentFiles.h"
#include "document/FileProblems.h"
#include "document/PickerFolders.h"
#include "frame/CAlbumDialog.h"
#include "frame/CStatusBarCtrl.h"
#include "frame/ChildView.h"
#include "widgets/Pane.h"
#include "library/LibraryView.h"
#include "platform/DibClipboard.h"
#include "platform/WaitCursor.h"
#include "prompts/Prompts.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"
#include "view/ResultsPane.h"
#include "video/MediaPlayer.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/VideoView.h"

#include <QFileInfo>
#include <QTableView>
#include <QUrl>

namespace {

PlayerMode Mode()
{
    return g_mediaPlayer->Session().Mode();
}

} // namespace

bool CMainFrame::OnCommand(int id)
{
    if (id >= Cmd::kRecentFileFirst && id <= Cmd::kRecentFileLast) {
        OpenRecentFile(id - Cmd::kRecentFileFirst);
        return true;
    }
    switch (id) {
    case Cmd::kFileOpen: OnFileOpen(); return true;
    case Cmd::kFileClose: OnFileClose(); return true;
    case Cmd::kFileNewFromClipboard: OnCreateFromClipboard(); return true;
    case Cmd::kOptions: OnOptions(); return true;
    case Cmd::kAppAbout: OnAbout(); return true;
    case Cmd::kHelp: OnHelp(); return true;
    case Cmd::kVideoPreview: OnVideoPreview(true); return true;
    case Cmd::kVideoSettings: TogglePane(*m_videoHost, *m_cameraPane); return true;
    case Cmd::kImageCorrection: TogglePane(*m_documentHost, *m_imagePane); return true;
    case Cmd::kResultsPane: ShowResultsPane(!g_album->resultsPaneShown); return true;
    case Cmd::kGoToResults: ShowResultsPane(true); return true;
    default: return false;
    }
}

bool CMainFrame::OnUpdateCommand(CmdUI& ui)
{
    const bool documentShown = m_currentPage == kDocumentPage && !m_document.m_empty;
    if (ui.id >= Cmd::kRecentFileFirst && ui.id <= Cmd::kRecentFileLast) {
        ui.Enable(ui.id - Cmd::kRecentFileFirst < g_album->recentFiles.size());
        return true;
    }
    switch (ui.id) {
    case Cmd::kFileOpen:
    case Cmd::kAppAbout:
    case Cmd::kHelp:
        ui.Enable(true);
        return true;
    case Cmd::kFileClose: ui.Enable(!m_document.m_empty); return true;
    case Cmd::kFileNewFromClipboard: ui.Enable(m_clipboardHasBitmap); return true;
    case Cmd::kOptions: ui.Enable(Mode() != PlayerMode::Recording); return true;
    case Cmd::kVideoPreview:
        // Opening the camera again would end the recording.
        ui.Enable(Mode() != PlayerMode::Recording);
        ui.SetCheck(Mode() == PlayerMode::Preview);
        return true;
    case Cmd::kVideoSettings:
        ui.Enable(m_currentPage == kVideoPage && Mode() == PlayerMode::Preview);
        ui.SetCheck(m_cameraPane->isVisibleTo(m_videoHost));
        return true;
    case Cmd::kImageCorrection:
        ui.Enable(documentShown);
        ui.SetCheck(m_imagePane->isVisibleTo(m_documentHost));
        return true;
    case Cmd::kDefineScale: ui.Enable(documentShown); return true;
    // A setting of the Document page, open to change without a document.
    case Cmd::kResultsPane:
        ui.Enable(m_currentPage == kDocumentPage && !m_printView);
        ui.SetCheck(g_album->resultsPaneShown != 0);
        return true;
    case Cmd::kGoToResults: ui.Enable(m_currentPage == kDocumentPage && !m_printView); return true;
    default: return false;
    }
}

bool CMainFrame::OpenPath(const QString& path)
{
    // Refused before anything opens it, with the reason: opening a pipe or a device
    // would wait for good.
    const PathKind kind = WhyNotARegularFile(path).isEmpty() ? ClassifyFile(path) : PathKind::Other;
    switch (kind) {
    case PathKind::Image:
    case PathKind::Document: {
        // A file that could not be read leaves the window as it was, page included.
        const bool opened = m_documentCommands->OpenFile(path);
        if (opened)
            SelectPage(kDocumentPage);
        if (opened && kind == PathKind::Image && PictureEndsEarly(path))
            m_statusBar->SetText(0, UiString(Str::PictureEndsEarly));
        return opened;
    }
    case PathKind::Video: {
        const bool playing = m_videoView->OpenFile(path);
        if (playing) {
            m_cameraPane->hide();
            m_videoHost->Layout(m_videoHost->width(), m_videoHost->height());
        }
        SelectPage(kVideoPage);
        return playing;
    }
    default:
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {QFileInfo(path).fileName()}), WhyCannotOpen(path));
        return false;
    }
}

void CMainFrame::OpenRecentFile(int index)
{
    if (index < 0 || index >= g_album->recentFiles.size())
        return;
    const QString path = g_album->recentFiles[index];
    // Opening says why a file cannot be opened, a missing one included.
    if (!OpenPath(path) && !QFileInfo::exists(path))
        g_album->RemoveRecentFile(path);
}

void CMainFrame::OnFileOpen()
{
    FileDialog picker;
    picker.mode = FileDialog::Mode::Open;
    picker.filterParts = UiStringList(Str::OpenFilter);
    picker.filterIndex = 1;
    picker.directory = PickerStartFolder(PickerKind::Open, m_document.m_path);
    const FileDialogAnswer answer = CurrentPrompts().ShowFileDialog(picker);
    if (!answer.accepted)
        return;
    RememberPickerFolder(PickerKind::Open, answer.path);
    OpenPath(answer.path);
}

void CMainFrame::OnFileClose()
{
    // The Document page comes to the front first, so that the question about unsaved changes
    // appears over the document it concerns. If PromptSaveChanges returns false, the document
    // stays open.
    SelectPage(kDocumentPage);
    if (m_documentCommands->PromptSaveChanges())
        m_imageView->Reset();
}

void CMainFrame::OnCreateFromClipboard()
{
    m_documentCommands->CreateFromClipboard();
    SelectPage(kDocumentPage);
}

void CMainFrame::OnOptions()
{
    CAlbumDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        ShowLibraryFolder();
}

QString CMainFrame::HelpFilePath() const
{
    QString relative = UiString(Str::HelpIndexPath);
    relative.replace(u'\\', u'/');
    return g_programDir + u'/' + relative;
}

void CMainFrame::OnHelp()
{
    // Without a browser nothing would happen: say where the page is instead.
    const QString page = HelpFilePath();
    // m_openUrl must hold a function by now, because calling an empty std::function throws. A
    // false result is what brings up the message with the path.
    if (!m_openUrl(QUrl::fromLocalFile(page)))
        ShowErrorMessage(UiString(Str::CannotShowHelp), FormatText(UiString(Str::NoHelpViewer), {page}));
}

void CMainFrame::OnAbout()
{
    TaskDialog dialog;
    dialog.title = UiString(Str::AboutProduct);
    dialog.mainInstruction = FormatText(u"%s\n%s", {UiString(Str::ProductName), UiString(Str::Version)});
    dialog.content = UiString(Str::Copyright);
    dialog.icon = PromptIcon::Information;
    dialog.commonButtons = kButtonOk;
    CurrentPrompts().ShowTaskDialog(dialog);
}

void CMainFrame::OnVideoPreview(bool showPage)
{
    MediaPlayer& player = *g_mediaPlayer;
    bool running = false;
    if (player.Session().Mode() == PlayerMode::Preview) {
        player.Session().Close();
    } else {
        m_videoView->ClearCurrentFilePath();
        // The media framework itself may fail to start (a damaged installation): that is
        // said as such, not as a missing camera.
        const bool created = player.IsCreated() || WithWaitCursor([&] { return player.Create(); });
        const int camera = created ? player.FindSupportedCamera() : -1;
        if (!created) {
            ShowErrorMessage(UiString(Str::CannotPreviewVideo), player.LastErrorText());
        } else if (camera < 0) {
            ShowErrorMessage(UiString(Str::CannotPreviewVideo), UiString(Str::CameraNotConnected));
        } else {
            g_selectedFormatIndex = player.FormatToOpen(camera);
            running = WithWaitCursor([&] { return player.Camera().StartPreview(camera, g_selectedFormatIndex); });
            if (!running)
                ShowErrorMessage(UiString(Str::CannotPreviewVideo));
        }
        m_videoView->Area().SetZoom(Cmd::kZoom100, 1.0);
        m_videoView->Area().Layout();
        m_videoView->UpdateControls();
    }
    m_cameraPane->setVisible(running);
    m_videoHost->Layout(m_videoHost->width(), m_videoHost->height());
    if (showPage)
        SelectPage(kVideoPage);
}

void CMainFrame::StartPreviewIfCameraAttached()
{
    // A file opened from the command line before the engine started keeps its page in front.
    const bool documentShown = m_currentPage == kDocumentPage && !m_document.m_empty;
    if (g_mediaPlayer->IsCreated() && g_mediaPlayer->FindSupportedCamera() >= 0 && g_mediaPlayer->Session().Mode() == PlayerMode::None)
        OnVideoPreview(!documentShown);
    else
        m_videoView->UpdateControls(); // the page says that no camera is connected
}

void CMainFrame::TogglePane(ChildView& host, Pane& pane)
{
    // isVisibleTo reads the pane's own state even when the page is hidden, so each call reverses
    // it. Layout then gives the freed width to the main view or takes it back.
    pane.setVisible(!pane.isVisibleTo(&host));
    host.Layout(host.width(), host.height());
}
