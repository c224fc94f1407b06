#include "frame/CMainFrame.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "document/DocumentFiles.h"
#include "frame/CMyToolBarCtrl.h"
#include "frame/CPrintView.h"
#include "frame/CStatusBarCtrl.h"
#include "frame/ChildView.h"
#include "frame/Pane.h"
#include "platform/DibClipboard.h"
#include "scales/RecentScales.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One line of a menu: a command with the slot of its label, a separator, or the
// start and end of a submenu (the scale menu under Tools).
struct MenuLine {
    enum Kind { kCommand, kSeparator, kSubmenu, kEndSubmenu, kPercent };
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
    {183, {Item(Cmd::kFileNewFromClipboard, 178), Item(Cmd::kFileOpen, 202), Item(Cmd::kFileClose, 177), kSep,
           Item(Cmd::kFileSave, 201), Item(Cmd::kFileSaveAs, 176), kSep, Item(Cmd::kFilePrintSetup, 175),
           Item(Cmd::kFilePrintPreview, 174), Item(Cmd::kFilePrint, 200), kSep, Item(Cmd::kAppExit, 173)}},
    {182, {Item(Cmd::kEditUndo, 199), Item(Cmd::kEditRedo, 198), kSep, Item(Cmd::kCopyDocument, 54), kSep,
           Item(Cmd::kDelete, 53)}},
    {181, {Item(Cmd::kZoomIn, 172), Item(Cmd::kZoomOut, 171), kSep, {MenuLine::kPercent}, Item(Cmd::kZoomFit, 170),
           kSep, Item(Cmd::kFullScreen, 169)}},
    {186, {Item(Cmd::kVideoPreview, 203), Item(Cmd::kVideoSettings, 16)}},
    {180, {Item(Cmd::kImageCorrection, 152), {MenuLine::kSubmenu, Cmd::kDefineScale, 197}, {MenuLine::kEndSubmenu},
           kSep, Item(Cmd::kToolSelect, 196), Item(Cmd::kToolPencil, 195), Item(Cmd::kToolRectangle, 194),
           Item(Cmd::kToolEllipse, 193), Item(Cmd::kToolArrow, 192), Item(Cmd::kToolText, 191),
           Item(Cmd::kToolRuler, 190), Item(Cmd::kToolArea, 189), Item(Cmd::kToolCounters, 188),
           Item(Cmd::kToolZoom, 187), kSep, Item(Cmd::kDefaultFont, 167), kSep, Item(Cmd::kOptions, 166)}},
    {179, {Item(Cmd::kHelp, 162), kSep, Item(Cmd::kAppAbout, 161)}},
};

// The scale menu's own commands, before the recent scales.
constexpr MenuLine kScaleMenuLines[] = {
    Item(Cmd::kToolNewScale, 168), Item(Cmd::kManageScales, 165), Item(Cmd::kImportScales, 164),
    Item(Cmd::kExportScales, 163),
};
constexpr int kMaxRecentScalesShown = Cmd::kRecentScaleLast - Cmd::kRecentScaleFirst + 1;

// The toolbar, in order.
struct ButtonDef {
    int style;
    const char* picture; // colour file; the grey one adds "-g"
    int command;
    int slot;
};
constexpr ButtonDef kButtons[] = {
    {CMyToolBarCtrl::kCheck, "video-camera3", Cmd::kVideoPreview, 203},
    {CMyToolBarCtrl::kCheck, "gear", Cmd::kVideoSettings, 16},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kButton, "folder-open", Cmd::kFileOpen, 202},
    {CMyToolBarCtrl::kButton, "floppy-disk", Cmd::kFileSave, 201},
    {CMyToolBarCtrl::kButton, "printer", Cmd::kFilePrint, 200},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kButton, "undo", Cmd::kEditUndo, 199},
    {CMyToolBarCtrl::kButton, "redo", Cmd::kEditRedo, 198},
    {CMyToolBarCtrl::kButton, "copy2", Cmd::kCopyDocument, 54},
    {CMyToolBarCtrl::kButton, "supp", Cmd::kDelete, 53},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kCheck, "sun2", Cmd::kImageCorrection, 152},
    {CMyToolBarCtrl::kDropDown, "echelle", Cmd::kDefineScale, 197},
    {CMyToolBarCtrl::kSeparator, nullptr, 0, -1},
    {CMyToolBarCtrl::kGroup, "arrow2", Cmd::kToolSelect, 196},
    {CMyToolBarCtrl::kGroup, "pencil2", Cmd::kToolPencil, 195},
    {CMyToolBarCtrl::kGroup, "rectangle", Cmd::kToolRectangle, 194},
    {CMyToolBarCtrl::kGroup, "ellipse", Cmd::kToolEllipse, 193},
    {CMyToolBarCtrl::kGroup, "fleche2", Cmd::kToolArrow, 192},
    {CMyToolBarCtrl::kGroup, "texte", Cmd::kToolText, 191},
    {CMyToolBarCtrl::kGroup, "mesure2", Cmd::kToolRuler, 190},
    {CMyToolBarCtrl::kGroup, "surface", Cmd::kToolArea, 189},
    {CMyToolBarCtrl::kGroup, "compteur", Cmd::kToolCounters, 188},
    {CMyToolBarCtrl::kGroup, "magnifier", Cmd::kToolZoom, 187},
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
    {Cmd::kAppExit, Qt::ALT | Qt::Key_F4},
    {Cmd::kHelp, QKeyCombination(Qt::Key_F1)},
};

QString PictureFile(const char* name, bool grey)
{
    return QStringLiteral("Images\\") + QLatin1String(name) + (grey ? QStringLiteral("-g.png") : QStringLiteral(".png"));
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_application(*this, [this]() -> QPrinter& { return m_documentCommands->Printer(); })
{
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);
    RestorePlacement();

    CreateMenus();
    m_statusBar = new CStatusBarCtrl(this);
    setStatusBar(m_statusBar);
    CreateToolBar();
    CreatePages();
    m_commands.SetRoute([this] { return Route(); });

    // The clipboard is asked when it changes, not on every idle pass.
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto watchClipboard = [this] {
        m_clipboardHasBitmap = ClipboardOffersBitmap();
        m_commands.RequestUpdate();
    };
    connect(clipboard, &QClipboard::dataChanged, this, watchClipboard);
    watchClipboard();

    SelectPage(kVideoPage); // also brings every command's state up to date
    UpdateTitle();
    // No camera is looked for yet: the media engine brings the live preview.
}

CMainFrame::~CMainFrame()
{
    m_commands.SetRoute({});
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
                for (size_t i = 0; i < CChildViewImage::g_zoomPresets.size(); ++i) {
                    QAction* action = m_commands.Action(Cmd::kZoom25 + int(i));
                    action->setText(QString::number(CChildViewImage::g_zoomPresets[i]) + QStringLiteral(" %"));
                    group->addAction(action);
                    target->addAction(action);
                }
                group->addAction(m_commands.Action(Cmd::kZoomFit));
                break;
            }
            case MenuLine::kSubmenu:
                m_scaleMenu = target->addMenu(UiString(line.slot));
                m_scaleMenu->menuAction()->setData(line.command);
                m_commands.WatchMenu(m_scaleMenu);
                connect(m_scaleMenu, &QMenu::aboutToShow, this, [this] { FillScaleMenu(*m_scaleMenu); });
                target = m_scaleMenu;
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
    // The submenu's item follows the state of its command.
    QAction* defineScale = m_commands.Action(Cmd::kDefineScale);
    connect(defineScale, &QAction::changed, m_scaleMenu,
            [this, defineScale] { m_scaleMenu->menuAction()->setEnabled(defineScale->isEnabled()); });
    m_scaleMenu->menuAction()->setEnabled(false);

    auto* tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int id = Cmd::kToolSelect; id <= Cmd::kToolZoom; ++id)
        if (id != Cmd::kToolNewScale)
            tools->addAction(m_commands.Action(id));

    m_commands.Action(Cmd::kProperties)->setText(UiString(56));
    for (const Accelerator& accelerator : kAccelerators) {
        QAction* action = m_commands.Action(accelerator.command);
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence(accelerator.keys));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // keys work whatever has the focus in the window
    }
}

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
        auto* group = new QActionGroup(&menu);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        const int shown = int(std::min<size_t>(scales.size(), kMaxRecentScalesShown));
        for (int i = 0; i < shown; ++i) {
            QAction* action = m_commands.Action(Cmd::kRecentScaleFirst + i);
            action->setText(scales[size_t(i)]->objectiveLabel);
            action->setCheckable(true);
            group->addAction(action);
            menu.addAction(action);
        }
    }
    m_commands.UpdateAll();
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
    connect(m_toolBar, &CMyToolBarCtrl::DropDown, this, [this](int command, QMenu* menu) {
        if (command == Cmd::kDefineScale)
            FillScaleMenu(*menu);
    });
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
    m_cameraPane = new Pane(m_videoHost);
    m_videoView = new QWidget(m_videoHost);
    m_videoView->setObjectName(QStringLiteral("videoView"));
    m_videoView->setBackgroundRole(QPalette::Dark);
    m_videoView->setAutoFillBackground(true);
    m_videoHost->SetSidePane(m_cameraPane);
    m_videoHost->SetMainView(m_videoView, nullptr);
    m_cameraPane->hide();

    m_libraryView = new QWidget;
    m_libraryView->setObjectName(QStringLiteral("libraryView"));

    m_documentHost = new ChildView;
    m_documentHost->setObjectName(QStringLiteral("documentPage"));
    m_imagePane = new Pane(m_documentHost);
    m_imageView = new CChildViewImage(m_documentHost);
    m_imageView->SetCommandLayer(&m_commands);
    m_documentCommands = new DocumentCommands(*m_imageView, this);
    m_documentHost->SetSidePane(m_imagePane);
    m_documentHost->SetMainView(m_imageView, m_imageView);
    m_imagePane->hide();

    m_tabs->addTab(m_videoHost, UiString(186));
    m_tabs->addTab(m_libraryView, UiString(185));
    m_tabs->addTab(m_documentHost, UiString(184));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index != m_currentPage)
            SelectPage(index);
    });
    connect(m_imageView, &CChildViewImage::ZoomChanged, this, [this] {
        UpdateZoomIndicator();
        m_commands.RequestUpdate(); // the zoom presets' radio marks
    });
    connect(m_documentCommands, &DocumentCommands::PreviewRequested, this, &CMainFrame::StartPrintPreview);
    connect(&g_doc.Events(), &DocEvents::Changed, this, [this](DocChanges what) {
        if (what & (DocChange::Path | DocChange::Modified)) {
            UpdateTitle();
            UpdateZoomIndicator();
        }
        m_commands.RequestUpdate();
    });
}

std::vector<CommandTarget*> CMainFrame::Route()
{
    // The preview has its own buttons; the pages' and the window's commands wait
    // until it is closed, so that nothing changes the page it shows.
    if (m_printView)
        return {&m_application};
    CommandTarget* page = nullptr;
    if (m_currentPage == kVideoPage)
        page = m_videoHost;
    else if (m_currentPage == kDocumentPage)
        return {m_documentHost, m_documentCommands, this, &m_application};
    return {page, this, &m_application};
}

void CMainFrame::SelectPage(int page)
{
    if (page < kVideoPage || page > kDocumentPage)
        return;
    m_currentPage = page;
    if (m_tabs->currentIndex() != page)
        m_tabs->setCurrentIndex(page);
    if (QWidget* shown = m_tabs->widget(page))
        shown->setFocus();
    m_commands.UpdateAll();
    UpdateZoomIndicator();
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(g_doc.m_empty ? UiString(0) : FormatText(u"%s - %s", {g_doc.m_fileName, UiString(0)}));
}

void CMainFrame::UpdateZoomIndicator()
{
    // The Video page shows its own zoom once the media engine plays something.
    if (m_currentPage == kDocumentPage && !g_doc.m_empty)
        m_statusBar->SetText(1, FormatText(u"%s %d %%", {UiString(187), RoundHalfAway(m_imageView->Mapping().zoom * 100)}));
    else
        m_statusBar->SetText(1, QString());
}

void CMainFrame::RestorePlacement()
{
    if (g_album->frameWidth != 0 && g_album->frameHeight != 0)
        setGeometry(g_album->frameX, g_album->frameY, g_album->frameWidth, g_album->frameHeight);
    else
        resize(1024, 720);
}

void CMainFrame::SavePlacement()
{
    const bool restored = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QRect rect = restored ? geometry() : normalGeometry();
    if (rect.isValid() && (rect.x() != g_album->frameX || rect.y() != g_album->frameY
                           || rect.width() != g_album->frameWidth || rect.height() != g_album->frameHeight)) {
        g_album->frameX = rect.x();
        g_album->frameY = rect.y();
        g_album->frameWidth = rect.width();
        g_album->frameHeight = rect.height();
        g_album->modified = 1;
    }
    const int32_t maximized = (windowState() & Qt::WindowMaximized) && !(windowState() & Qt::WindowMinimized) ? 1 : 0;
    if (maximized != g_album->frameMaximized) {
        g_album->frameMaximized = maximized;
        g_album->modified = 1;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_printView) {
        EndPrintPreview();
        event->ignore();
        return;
    }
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
        if (url.isLocalFile() && ClassifyPath(url.toLocalFile()) != PathKind::Other)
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
    if (m_printView || path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the source is not kept waiting on a question.
    QTimer::singleShot(0, this, [this, path] { OpenPath(path); });
}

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
        DocumentCommands::PrintPage(painter, printer.width(), printer.height());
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
    activateWindow();
    setFocus();
    m_commands.UpdateAll();
}
