#include "frame/CMainFrame.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "correction/ImagePane.h"
#include "dialogs/DialogShapeEditor.h"
#include "document/CDoc.h"
#include "document/DocumentFiles.h"
#include "document/MeasurementsModel.h"
#include "frame/CMyToolBarCtrl.h"
#include "frame/CPrintView.h"
#include "frame/CStatusBarCtrl.h"
#include "frame/FirstPaintExit.h"
#include "frame/ChildView.h"
#include "widgets/Pane.h"
#include "widgets/ProgramImages.h"
#include "library/LibraryView.h"
#include "platform/DibClipboard.h"
#include "prompts/Prompts.h"
#include "platform/DesktopRecent.h"
#include "scales/RecentScales.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "video/MediaPlayer.h"
#include "videopage/CameraPane.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/VideoView.h"
#include "view/DocumentCommands.h"
#include "view/ResultsPane.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeDatabase>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One line of a menu: a command with the slot of its label, a separator, or the
// start and end of a submenu (the scale menu under Tools, the scale bar's corner under View).
struct MenuLine {
    enum Kind { kCommand, kSeparator, kSubmenu, kEndSubmenu, kPercent, kRecentFiles };
    Kind kind;
    int command = 0;
    int slot = -1;
};
constexpr MenuLine Item(int command, int slot) { return {MenuLine::kCommand, command, slot}; }
constexpr MenuLine kSep{MenuLine::kSeparator};

struct MenuDef {
    int titleSlot;
    std::initializer_list<MenuLine> lines;
};

const MenuDef kMenus[] = {
    {Str::FileMenu,
     {Item(Cmd::kFileNewFromClipboard, Str::CreateFromClipboard), Item(Cmd::kFileOpen, Str::OpenWithKey),
      {MenuLine::kRecentFiles, 0, Str::RecentFiles}, Item(Cmd::kFileClose, Str::Close), kSep, Item(Cmd::kFileSave, Str::SaveWithKey),
      Item(Cmd::kFileSaveAs, Str::SaveAs), Item(Cmd::kExportMeasurements, Str::ExportMeasurements), kSep, Item(Cmd::kFilePrintSetup, Str::PrintSetup),
      Item(Cmd::kFilePrintPreview, Str::PrintPreview), Item(Cmd::kFilePrint, Str::PrintWithKey), kSep,
      Item(Cmd::kAppExit, Str::Exit)}},
    {Str::EditMenu,
     {Item(Cmd::kEditUndo, Str::UndoWithKey), Item(Cmd::kEditRedo, Str::RedoWithKey), kSep,
      Item(Cmd::kCopyDocument, Str::CopyDocument), kSep, Item(Cmd::kDelete, Str::DeleteWithKey)}},
    {Str::ViewMenu,
     {Item(Cmd::kZoomIn, Str::ZoomInWithKey), Item(Cmd::kZoomOut, Str::ZoomOutWithKey), kSep, {MenuLine::kPercent},
      Item(Cmd::kZoomFit, Str::FitToWindow), kSep, Item(Cmd::kFullScreen, Str::FullScreenWithKey), kSep,
      Item(Cmd::kResultsPane, Str::ResultsPaneWithKey), kSep,
      Item(Cmd::kScaleBar, Str::ScaleBar), {MenuLine::kSubmenu, Cmd::kScaleBarTopLeft, Str::ScaleBarCornerMenu},
      Item(Cmd::kScaleBarTopLeft, Str::ScaleBarTopLeft), Item(Cmd::kScaleBarTopRight, Str::ScaleBarTopRight),
      Item(Cmd::kScaleBarBottomLeft, Str::ScaleBarBottomLeft), Item(Cmd::kScaleBarBottomRight, Str::ScaleBarBottomRight),
      {MenuLine::kEndSubmenu}}},
    {Str::Video, {Item(Cmd::kVideoPreview, Str::VideoPreview), Item(Cmd::kVideoSettings, Str::VideoSettings), kSep,
      Item(Cmd::kCaptureImage, Str::CaptureImageWithKey), Item(Cmd::kCaptureVideo, Str::CaptureVideoWithKey),
      Item(Cmd::kTimeLapse, Str::TimeLapseMenu)}},
    {Str::ToolsMenu,
     {Item(Cmd::kImageCorrection, Str::ImageCorrection), {MenuLine::kSubmenu, Cmd::kDefineScale, Str::DefineScale},
      {MenuLine::kEndSubmenu}, kSep, Item(Cmd::kToolSelect, Str::Selection), Item(Cmd::kToolPencil, Str::Pencil),
      Item(Cmd::kToolRectangle, Str::Rectangle), Item(Cmd::kToolEllipse, Str::Ellipse),
      Item(Cmd::kToolArrow, Str::Arrow), Item(Cmd::kToolText, Str::TextBox),
      Item(Cmd::kToolRuler, Str::MeasureDistance), Item(Cmd::kToolArea, Str::MeasureArea),
      Item(Cmd::kToolCounters, Str::Counters), Item(Cmd::kToolZoom, Str::Zoom), kSep,
      Item(Cmd::kDefaultFont, Str::DefaultFont), kSep, Item(Cmd::kOptions, Str::Options)}},
    {Str::HelpMenu, {Item(Cmd::kHelp, Str::HelpWithKey), kSep, Item(Cmd::kAppAbout, Str::AboutProduct)}},
};

// The scale menu's own commands, before the recent scales.
constexpr MenuLine kScaleMenuLines[] = {
    Item(Cmd::kToolNewScale, Str::NewScale), Item(Cmd::kManageScales, Str::ManageScales),
    Item(Cmd::kImportScales, Str::ImportScales), Item(Cmd::kExportScales, Str::ExportScales),
};
// Both ends of the id range count, hence the + 1: ids 100 to 109 would allow ten scales.
constexpr int kMaxRecentScalesShown = Cmd::kRecentScaleLast - Cmd::kRecentScaleFirst + 1;

// The toolbar, in order.
struct ButtonDef {
    int style;
    const char* picture; // colour file; the grey one adds "-g"
    int command;
    int slot;
};
// Separators have no picture, so the style must be checked before a file name is built from the
// entry.
constexpr ButtonDef kButtons[] = {
    {CMyToolBarCtrl::kCheck, "video-camera3", Cmd::kVideoPreview, Str::VideoPreview},
    {CMyToolBarCtrl::kCheck, "gear", Cmd::kVideoSettings, Str::VideoSettings},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kButton, "folder-open", Cmd::kFileOpen, Str::OpenWithKey},
    {CMyToolBarCtrl::kButton, "floppy-disk", Cmd::kFileSave, Str::SaveWithKey},
    {CMyToolBarCtrl::kButton, "printer", Cmd::kFilePrint, Str::PrintWithKey},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kButton, "undo", Cmd::kEditUndo, Str::UndoWithKey},
    {CMyToolBarCtrl::kButton, "redo", Cmd::kEditRedo, Str::RedoWithKey},
    {CMyToolBarCtrl::kButton, "copy2", Cmd::kCopyDocument, Str::CopyDocument},
    {CMyToolBarCtrl::kButton, "supp", Cmd::kDelete, Str::DeleteWithKey},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kCheck, "sun2", Cmd::kImageCorrection, Str::ImageCorrection},
    {CMyToolBarCtrl::kDropDown, "echelle", Cmd::kDefineScale, Str::DefineScale},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kGroup, "arrow2", Cmd::kToolSelect, Str::Selection},
    {CMyToolBarCtrl::kGroup, "pencil2", Cmd::kToolPencil, Str::Pencil},
    {CMyToolBarCtrl::kGroup, "rectangle", Cmd::kToolRectangle, Str::Rectangle},
    {CMyToolBarCtrl::kGroup, "ellipse", Cmd::kToolEllipse, Str::Ellipse},
    {CMyToolBarCtrl::kGroup, "fleche2", Cmd::kToolArrow, Str::Arrow},
    {CMyToolBarCtrl::kGroup, "texte", Cmd::kToolText, Str::TextBox},
    {CMyToolBarCtrl::kGroup, "mesure2", Cmd::kToolRuler, Str::MeasureDistance},
    {CMyToolBarCtrl::kGroup, "surface", Cmd::kToolArea, Str::MeasureArea},
    {CMyToolBarCtrl::kGroup, "compteur", Cmd::kToolCounters, Str::Counters},
    {CMyToolBarCtrl::kGroup, "magnifier", Cmd::kToolZoom, Str::Zoom},
};

struct Accelerator {
    int command;
    QKeyCombination keys;
};
const Accelerator kAccelerators[] = {
    {Cmd::kFileOpen, Qt::CTRL | Qt::Key_O},
    {Cmd::kFileSave, Qt::CTRL | Qt::Key_S},
    {Cmd::kFilePrint, Qt::CTRL | Qt::Key_P},
    {Cmd::kEditUndo, Qt::CTRL | Qt::Key_Z},
    {Cmd::kEditUndo, Qt::ALT | Qt::Key_Backspace},
    {Cmd::kEditRedo, Qt::CTRL | Qt::Key_Y},
    {Cmd::kDelete, QKeyCombination(Qt::Key_Delete)},
    {Cmd::kZoomIn, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)},
    {Cmd::kZoomOut, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)},
    // Keyboards without a keypad zoom with the main keys' + and -.
    {Cmd::kZoomIn, Qt::CTRL | Qt::Key_Plus},
    {Cmd::kZoomIn, Qt::CTRL | Qt::Key_Equal},
    {Cmd::kZoomOut, Qt::CTRL | Qt::Key_Minus},
    {Cmd::kFullScreen, QKeyCombination(Qt::Key_F11)},
    {Cmd::kGoToResults, QKeyCombination(Qt::Key_F9)},
    {Cmd::kCaptureImage, VideoView::kCaptureImageKey},
    {Cmd::kCaptureVideo, VideoView::kCaptureVideoKey},
    {Cmd::kAppExit, Qt::ALT | Qt::Key_F4},
    {Cmd::kHelp, QKeyCombination(Qt::Key_F1)},
};

// The usual Linux keys for the same commands, and the desktop's own where it binds
// others, beside the accelerators above.
struct StandardKey {
    int command;
    QKeySequence::StandardKey key;
    QKeyCombination linuxKey;
};
const StandardKey kStandardKeys[] = {
    {Cmd::kCopyDocument, QKeySequence::Copy, Qt::CTRL | Qt::Key_C},
    {Cmd::kFileClose, QKeySequence::Close, Qt::CTRL | Qt::Key_W},
    {Cmd::kFileSaveAs, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {Cmd::kAppExit, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
};

QString PictureFile(const char* name, bool grey)
{
    return QStringLiteral("Images/") + QLatin1String(name) + (grey ? QStringLiteral("-g.png") : QStringLiteral(".png"));
}

} // namespace

// The printer function reads m_documentCommands when it is called, not here, where the pointer is
// not yet set. It must therefore not be called before CreatePages has run.
CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_application(*this, [this]() -> QPrinter& { return m_documentCommands->Printer(); })
    , m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);
    RestorePlacement();

    CreateMenus();
    m_statusBar = new CStatusBarCtrl(this);
    setStatusBar(m_statusBar);
    CreateToolBar();
    CreatePages();
    // Set after CreatePages because Route hands out pointers to the pages and the document
    // commands.
    m_commands.SetRoute([this] { return Route(); });

    // The clipboard is asked when it changes, not on every idle pass.
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto watchClipboard = [this] {
        m_clipboardHasBitmap = ClipboardOffersBitmap();
        m_commands.RequestUpdate();
    };
    connect(clipboard, &QClipboard::dataChanged, this, watchClipboard);
    // Called once by hand, since dataChanged reports only later changes and the flag needs a first
    // value.
    watchClipboard();

    SelectPage(kVideoPage); // also brings every command's state up to date
    UpdateTitle();
    // No camera is looked for yet: the media engine starts after the first paint
    // and then brings the live preview (StartPreviewIfCameraAttached).
}

CMainFrame::~CMainFrame()
{
    m_commands.SetRoute({});
    // The windows and commands of the Document page hold the document: they go while it
    // is still there (the children would otherwise outlive the members).
    delete m_printView.data();
    delete m_documentCommands;
    delete m_documentHost;
}

void CMainFrame::CreateMenus()
{
    for (const MenuDef& def : kMenus) {
        QMenu* menu = menuBar()->addMenu(UiString(def.titleSlot));
        m_commands.WatchMenu(menu);
        QMenu* target = menu;
        for (const MenuLine& line : def.lines) {
            switch (line.kind) {
            case MenuLine::kSeparator:
                target->addSeparator();
                break;
            case MenuLine::kPercent: {
                auto* group = new QActionGroup(menu);
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                for (size_t i = 0; i < CChildViewImage::kZoomPresets.size(); ++i) {
                    QAction* action = m_commands.Action(Cmd::kZoom25 + int(i));
                    action->setText(QString::number(CChildViewImage::kZoomPresets[i]) + QStringLiteral(" %"));
                    group->addAction(action);
                    target->addAction(action);
                }
                group->addAction(m_commands.Action(Cmd::kZoomFit));
                break;
            }
            case MenuLine::kSubmenu: {
                QMenu* submenu = target->addMenu(UiString(line.slot));
                m_commands.WatchMenu(submenu);
                target = submenu;
                if (line.command != Cmd::kDefineScale)
                    break; // its items follow in the table
                m_scaleMenu = submenu;
                m_scaleMenu->menuAction()->setData(line.command);
                connect(m_scaleMenu, &QMenu::aboutToShow, this, [this] { FillScaleMenu(*m_scaleMenu); });
                break;
            }
            case MenuLine::kRecentFiles:
                m_recentFilesMenu = target->addMenu(UiString(line.slot));
                m_recentFilesMenu->setObjectName(QStringLiteral("recentFilesMenu"));
                m_commands.WatchMenu(m_recentFilesMenu);
                connect(m_recentFilesMenu, &QMenu::aboutToShow, this, &CMainFrame::FillRecentFilesMenu);
                break;
            case MenuLine::kEndSubmenu:
                target = menu;
                break;
            case MenuLine::kCommand: {
                QAction* action = m_commands.Action(line.command);
                action->setText(UiString(line.slot));
                target->addAction(action);
                break;
            }
            }
        }
    }
    FillScaleMenu(*m_scaleMenu);
    FillRecentFilesMenu();
    // The submenu's item follows the state of its command.
    QAction* defineScale = m_commands.Action(Cmd::kDefineScale);
    connect(defineScale, &QAction::changed, m_scaleMenu,
            [this, defineScale] { m_scaleMenu->menuAction()->setEnabled(defineScale->isEnabled()); });
    m_scaleMenu->menuAction()->setEnabled(false);

    auto* corners = new QActionGroup(this);
    corners->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int id = Cmd::kScaleBarTopLeft; id <= Cmd::kScaleBarBottomRight; ++id) {
        m_commands.Action(id)->setCheckable(true);
        corners->addAction(m_commands.Action(id));
    }

    auto* tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int id = Cmd::kToolSelect; id <= Cmd::kToolZoom; ++id)
        if (id != Cmd::kToolNewScale)
            tools->addAction(m_commands.Action(id));

    m_commands.Action(Cmd::kProperties)->setText(UiString(Str::Properties));
    auto addKeys = [this](int command, const QList<QKeySequence>& added) {
        QAction* action = m_commands.Action(command);
        QList<QKeySequence> keys = action->shortcuts();
        for (const QKeySequence& key : added)
            if (!key.isEmpty() && !keys.contains(key))
                keys.append(key);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // keys work whatever has the focus in the window
    };
    for (const Accelerator& accelerator : kAccelerators)
        addKeys(accelerator.command, {QKeySequence(accelerator.keys)});
    for (const StandardKey& standard : kStandardKeys)
        addKeys(standard.command, QList<QKeySequence>{QKeySequence(standard.linuxKey)} + QKeySequence::keyBindings(standard.key));
}

// Serves both the Tools submenu and the toolbar's drop-down menu. The actions belong to the
// commands and are shared by the two, so each filling sets their texts and group again.
void CMainFrame::FillScaleMenu(QMenu& menu)
{
    menu.clear();
    // One radio group per menu: the previous opening's goes with its items.
    qDeleteAll(menu.findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    for (const MenuLine& line : kScaleMenuLines) {
        QAction* action = m_commands.Action(line.command);
        action->setText(UiString(line.slot));
        menu.addAction(action);
    }
    const auto& scales = g_recentScales->scales;
    if (!scales.empty()) {
        menu.addSeparator();
        // An action is in one group at a time, so adding it here takes it out of the other menu's
        // group.
        auto* group = new QActionGroup(&menu);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        // Longer lists are cut so that kRecentScaleFirst + i never passes kRecentScaleLast.
        const int shown = int(std::min<size_t>(scales.size(), kMaxRecentScalesShown));
        for (int i = 0; i < shown; ++i) {
            // The command id carries the position in the list: kRecentScaleFirst + 2 is scales[2].
            // The label is rewritten each time because another scale may have moved to that
            // position.
            QAction* action = m_commands.Action(Cmd::kRecentScaleFirst + i);
            action->setText(scales[size_t(i)]->objectiveLabel);
            action->setCheckable(true);
            group->addAction(action);
            menu.addAction(action);
        }
    }
    // Done at once rather than requested, so the items have their enabled and checked states
    // before the menu appears.
    m_commands.UpdateAll();
}

void CMainFrame::FillRecentFilesMenu()
{
    QMenu& menu = *m_recentFilesMenu;
    menu.clear();
    const QStringList& files = g_album->recentFiles;
    if (files.isEmpty()) {
        menu.addAction(UiString(Str::NoRecentFiles))->setEnabled(false);
        return;
    }
    const int shown = int(std::min<qsizetype>(files.size(), Cmd::kRecentFileLast - Cmd::kRecentFileFirst + 1));
    for (int i = 0; i < shown; ++i) {
        QAction* action = m_commands.Action(Cmd::kRecentFileFirst + i);
        // "&1" to "&9", then "1&0": each item has its key.
        const QString number = i < 9 ? FormatText(u"&%d", {i + 1}) : QStringLiteral("1&0");
        action->setText(number + u' ' + QString(files[i]).replace(u'&', QStringLiteral("&&")));
        menu.addAction(action);
    }
    m_commands.UpdateAll();
}

void CMainFrame::RememberRecentFile()
{
    // A document by its own file, a picture by the file it came from.
    const QString path = m_document.m_path.isEmpty() ? m_document.m_picturePath : m_document.m_path;
    if (path.isEmpty())
        return;
    g_album->AddRecentFile(path);
    QString mimeType;
    if (!m_document.m_path.isEmpty() && m_document.m_kind == CDoc::kFileDocument)
        mimeType = QStringLiteral("application/x-zelvio-document");
    else if (!m_document.m_path.isEmpty() && m_document.m_kind == CDoc::kFileLegacy)
        mimeType = QStringLiteral("application/x-zelvio-legacy-document");
    else
        mimeType = QMimeDatabase().mimeTypeForFile(path).name();
    if (const QString failed = DesktopRecent::AddFile(path, mimeType); !failed.isEmpty())
        m_statusBar->SetText(0, FormatText(UiString(Str::DesktopRecentFailed), {failed}));
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = new CMyToolBarCtrl(m_commands, this);
    for (const ButtonDef& button : kButtons) {
        if (button.style == CMyToolBarCtrl::kSeparator)
            m_toolBar->AddButton(button.style, {}, {}, 0, {});
        else
            m_toolBar->AddButton(button.style, PictureFile(button.picture, false), PictureFile(button.picture, true),
                                 button.command, UiString(button.slot));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The toolbar passes its own menu, which is filled just as the submenu is. Other commands'
    // menus are left alone.
    connect(m_toolBar, &CMyToolBarCtrl::DropDown, this, [this](int command, QMenu* menu) {
        if (command == Cmd::kDefineScale)
            FillScaleMenu(*menu);
    });
}

void CMainFrame::ReadToolBarPicturesAhead()
{
    QStringList files;
    for (const ButtonDef& button : kButtons)
        if (button.picture)
            files << PictureFile(button.picture, false) << PictureFile(button.picture, true);
    ReadProgramImagesAhead(files);
}

void CMainFrame::CreatePages()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_tabs->setFont(g_messageFont);
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs);
    setCentralWidget(central);

    m_videoHost = new ChildView;
    m_videoHost->setObjectName(QStringLiteral("videoPage"));
    auto* cameraPane = new ::CameraPane(*g_mediaPlayer, m_videoHost);
    m_cameraPane = cameraPane;
    m_videoView = new ::VideoView(*g_mediaPlayer, m_videoHost);
    connect(m_videoView, &::VideoView::CameraChanged, cameraPane, &::CameraPane::Rebuild);
    connect(m_videoView, &::VideoView::TimeLapseRunning, cameraPane, &::CameraPane::SetTimeLapseRunning);
    connect(m_videoView, &::VideoView::StatusText, this, [this](const QString& text) { m_statusBar->SetText(0, text); });
    m_videoHost->SetSidePane(m_cameraPane);
    m_videoHost->SetMainView(m_videoView, m_videoView);
    m_cameraPane->hide();

    // The library's page is built once the window has painted, or when it is first
    // chosen: its folder model and watch are no part of the first picture.
    m_libraryPage = new QWidget;
    m_libraryPage->setObjectName(QStringLiteral("libraryPage"));
    (new QVBoxLayout(m_libraryPage))->setContentsMargins(0, 0, 0, 0);
    AfterFirstPaint::Run(this, [this] { Library(); });

    m_documentHost = new ChildView;
    m_documentHost->setObjectName(QStringLiteral("documentPage"));
    m_imagePane = new ::ImagePane(m_document, m_documentHost);
    m_imageView = new CChildViewImage(m_document, m_documentHost);
    m_imageView->SetCommandLayer(&m_commands);
    m_documentCommands = new DocumentCommands(*m_imageView, this);
    auto* editor = new DialogShapeEditor(*m_imageView, this);
    m_imageView->SetShapeEditor(editor);
    connect(m_imagePane, &::ImagePane::PreviewChanged, m_imageView, &CChildViewImage::SetCorrectionPreview);
    m_documentHost->SetSidePane(m_imagePane);
    m_resultsPane = new ::ResultsPane(*m_imageView, *m_documentCommands, this);
    m_resultsPane->hide();
    addDockWidget(Qt::RightDockWidgetArea, m_resultsPane);
    connect(editor, &DialogShapeEditor::CounterGroupNamed, &m_resultsPane->Model(), &MeasurementsModel::Refresh);
    connect(m_resultsPane, &::ResultsPane::Closed, this, [this] {
        g_album->resultsPaneShown = 0;
        g_album->modified = 1;
        m_commands.RequestUpdate();
    });
    m_documentHost->SetMainView(m_imageView, m_imageView);
    m_imagePane->hide();

    m_tabs->addTab(m_videoHost, UiString(Str::Video));
    m_tabs->addTab(m_libraryPage, UiString(Str::Library));
    m_tabs->addTab(m_documentHost, UiString(Str::Document));
    // Tab goes from the page to the table.
    setTabOrder(m_imageView, &m_resultsPane->Table());
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index != m_currentPage)
            SelectPage(index);
    });
    connect(m_imageView, &CChildViewImage::ZoomChanged, this, [this] {
        UpdateZoomIndicator();
        m_commands.RequestUpdate(); // the zoom presets' radio marks
    });
    connect(m_imageView, &CChildViewImage::ReadoutChanged, this,
            [this](const QString& text) { m_statusBar->SetText(CStatusBarCtrl::kReadoutPart, text); });
    connect(&m_videoView->Area(), &MediaPlayerView::ZoomChanged, this, [this] {
        UpdateZoomIndicator();
        m_commands.RequestUpdate();
    });
    // The video commands follow the engine's mode and state.
    const auto followEngine = [this] {
        UpdateZoomIndicator();
        m_commands.RequestUpdate();
    };
    for (const MediaPlayerSignal& told : kMediaPlayerSignals)
        if (told.event != MediaEvent::SessionFailed)
            connect(&*g_mediaPlayer, told.signal, this, followEngine);
    connect(&*g_mediaPlayer, &MediaPlayer::SessionFailed, this, [this, followEngine] {
        // A preview that never played has no controls to show: its pane goes, as when
        // it could not be opened at all.
        if (g_mediaPlayer->Session().IsStarting() && g_mediaPlayer->Session().Mode() == PlayerMode::Preview) {
            m_cameraPane->hide();
            m_videoHost->Layout(m_videoHost->width(), m_videoHost->height());
        }
        followEngine();
    });
    connect(m_documentCommands, &DocumentCommands::PreviewRequested, this, &CMainFrame::StartPrintPreview);
    connect(&m_document.Events(), &DocEvents::Changed, this, [this](DocChanges what) {
        if (what & (DocChange::Path | DocChange::Modified)) {
            UpdateTitle();
            UpdateZoomIndicator();
        }
        // A note about the file opened belongs to that file only.
        if (what & DocChange::Path) {
            m_statusBar->SetText(0, QString());
            RememberRecentFile();
        }
        m_commands.RequestUpdate();
    });
}

// Lists the command targets for the current state, from the most specific to the application. The
// document commands are on the route only on the document page.
std::vector<CommandTarget*> CMainFrame::Route()
{
    // The preview has its own buttons; the pages' and the window's commands wait
    // until it is closed, so that nothing changes the page it shows.
    if (m_printView)
        return {&m_application};
    if (m_currentPage == kDocumentPage)
        return {m_documentHost, m_documentCommands, this, &m_application};
    // On the library page this builds the view if it does not exist yet, so the route never holds
    // a null page.
    CommandTarget* page = m_currentPage == kVideoPage ? static_cast<CommandTarget*>(m_videoHost) : &Library();
    return {page, this, &m_application};
}

void CMainFrame::SelectPage(int page)
{
    if (page < kVideoPage || page > kDocumentPage)
        return;
    m_currentPage = page;
    if (page == kLibraryPage)
        Library();
    if (m_tabs->currentIndex() != page)
        m_tabs->setCurrentIndex(page);
    if (QWidget* shown = m_tabs->widget(page))
        shown->setFocus();
    UpdateResultsPane();
    m_commands.UpdateAll();
    UpdateZoomIndicator();
}

void CMainFrame::UpdateResultsPane()
{
    m_resultsPane->setVisible(g_album->resultsPaneShown && m_currentPage == kDocumentPage && !m_printView);
}

void CMainFrame::ShowResultsPane(bool shown)
{
    if (g_album->resultsPaneShown != int32_t(shown)) {
        g_album->resultsPaneShown = shown;
        g_album->modified = 1;
    }
    UpdateResultsPane();
    // Opened from the keyboard, the table takes the keys.
    if (m_resultsPane->isVisible())
        m_resultsPane->Table().setFocus();
}

LibraryView& CMainFrame::Library()
{
    if (!m_libraryView) {
        m_libraryView = new LibraryView(m_libraryPage);
        m_libraryPage->layout()->addWidget(m_libraryView);
        m_libraryPage->setFocusProxy(m_libraryView);
        m_libraryView->show();
        connect(m_libraryView, &LibraryView::OpenRequested, this, [this](const QString& path) { OpenPath(path); });
        ShowLibraryFolder();
    }
    return *m_libraryView;
}

void CMainFrame::ShowLibraryFolder()
{
    // The library folder is made when it is not there yet. One that cannot be made is
    // said and stays the library (the page says it cannot be read): captures never go
    // anywhere the user did not choose.
    const QString folder = g_album->libraryPath;
    if (!folder.isEmpty())
        if (const QString cause = MakeLibraryFolder(folder); !cause.isEmpty())
            ShowErrorMessage(FormatText(UiString(Str::CannotCreateLibraryFolder), {QDir::toNativeSeparators(folder)}),
                             cause);
    Library().SetFolder(folder);
}

void CMainFrame::UpdateTitle()
{
    // The file's whole name, extension included; "[*]" is where the desktop's mark of
    // unsaved changes goes, shown while the document is modified.
    const QString product = UiString(Str::ProductName);
    setWindowTitle(m_document.m_empty ? product : FormatText(u"%s[*] - %s", {m_document.m_fileName, product}));
    setWindowModified(!m_document.m_empty && m_document.m_modified);
}

void CMainFrame::UpdateZoomIndicator()
{
    // The Video page shows its zoom while the media engine shows something.
    double zoom = 0;
    if (m_currentPage == kDocumentPage && !m_document.m_empty)
        zoom = m_imageView->Mapping().zoom;
    else if (m_currentPage == kVideoPage && g_mediaPlayer->Session().Mode() != PlayerMode::None)
        zoom = m_videoView->Area().ZoomFactor();
    if (zoom > 0)
        m_statusBar->SetText(1, FormatText(u"%s %d %%", {UiString(Str::Zoom), RoundHalfAway(zoom * 100)}));
    else
        m_statusBar->SetText(1, QString());
}

void CMainFrame::RestorePlacement()
{
    // A width or height of 0 means that no placement is stored, and the window takes a default
    // size.
    if (g_album->frameWidth != 0 && g_album->frameHeight != 0)
        setGeometry(g_album->frameX, g_album->frameY, g_album->frameWidth, g_album->frameHeight);
    else
        resize(1024, 720);
}

void CMainFrame::SavePlacement()
{
    const bool restored = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // A maximized, minimized or full-screen window stores the geometry it would return to, not the
    // one it has now. geometry() leaves out the window frame, matching the setGeometry in
    // RestorePlacement.
    const QRect rect = restored ? geometry() : normalGeometry();
    // Written only when something differs, so that closing an unmoved window does not mark the
    // settings modified. An invalid rectangle keeps the old placement.
    if (rect.isValid() && (rect.x() != g_album->frameX || rect.y() != g_album->frameY
                           || rect.width() != g_album->frameWidth || rect.height() != g_album->frameHeight)) {
        g_album->frameX = rect.x();
        g_album->frameY = rect.y();
        g_album->frameWidth = rect.width();
        g_album->frameHeight = rect.height();
        g_album->modified = 1;
    }
    // A window both maximized and minimized counts as not maximized.
    const int32_t maximized = (windowState() & Qt::WindowMaximized) && !(windowState() & Qt::WindowMinimized) ? 1 : 0;
    if (maximized != g_album->frameMaximized) {
        g_album->frameMaximized = maximized;
        g_album->modified = 1;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // During the preview, closing the window only ends the preview; a second close is needed to
    // leave the program.
    if (m_printView) {
        EndPrintPreview();
        event->ignore();
        return;
    }
    // False means that the window must stay open, so neither the placement is saved nor the event
    // accepted.
    if (!m_documentCommands->PromptSaveChanges()) {
        event->ignore();
        return;
    }
    SavePlacement();
    event->accept();
}

QString CMainFrame::DroppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && ClassifyFile(url.toLocalFile()) != PathKind::Other)
            return url.toLocalFile();
    return {};
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_printView && !DroppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString path = DroppedPath(event->mimeData());
    // Tested again here, since a preview may have started after the drag entered the window.
    if (m_printView || path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the source is not kept waiting on a question.
    QTimer::singleShot(0, this, [this, path] { OpenPath(path); });
}

// Focus given to the window itself goes on to the current page. EndPrintPreview relies on this
// when it calls setFocus.
void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (QWidget* page = m_tabs->widget(m_currentPage))
        page->setFocus();
}

void CMainFrame::StartPrintPreview()
{
    if (m_printView)
        return;
    auto paint = [this](QPrinter& printer) {
        QPainter painter(&printer);
        m_documentCommands->PrintPage(painter, printer.width(), printer.height());
    };
    m_printView = new CPrintView(m_documentCommands->Printer(), paint, centralWidget());
    centralWidget()->layout()->addWidget(m_printView);
    connect(m_printView, &CPrintView::CloseRequested, this, &CMainFrame::EndPrintPreview);
    connect(m_printView, &CPrintView::PrintRequested, this, [this] {
        EndPrintPreview();
        m_commands.Execute(Cmd::kFilePrint);
    });
    m_toolBar->hide();
    m_tabs->hide();
    m_statusBar->hide();
    UpdateResultsPane();
    m_printView->show();
    m_printView->setFocus();
    m_commands.UpdateAll();
}

void CMainFrame::EndPrintPreview()
{
    if (!m_printView)
        return;
    m_printView->hide();
    m_printView->deleteLater();
    m_printView = nullptr;
    m_toolBar->show();
    m_tabs->show();
    m_statusBar->show();
    UpdateResultsPane();
    activateWindow();
    setFocus();
    m_commands.UpdateAll();
}
