#include "frame/CSorvikApp.h"

#include "app/CAlbum.h"
#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "document/DocumentFiles.h"
#include "document/FileProblems.h"
#include "frame/FirstPaintExit.h"
#include "frame/CMainFrame.h"
#include "widgets/ProgramImages.h"
#include "frame/ProgramStyle.h"
#include "platform/DrawnIcons.h"
#include "platform/FontSetup.h"
#include "scales/RecentScales.h"
#include "view/CChildViewImage.h"
#include "scales/ScalesStore.h"
#include "app/CounterColors.h"
#include "video/AsfWriter.h"
#include "video/MediaPlayer.h"
#include "video/SyntheticCamera.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <clocale>

CSorvikApp::CSorvikApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Qt takes LC_NUMERIC from the environment; the C library must keep "C" so
    // that numbers in files always use a point.
    std::setlocale(LC_NUMERIC, "C");
    // Menus show labels only; pictures belong to the toolbar.
    setAttribute(Qt::AA_DontShowIconsInMenus);
}

CSorvikApp::~CSorvikApp() = default;

bool CSorvikApp::InitInstance(const QString& file, bool syntheticCamera)
{
    // A picture named on the command line decodes while the window is made.
    if (!file.isEmpty() && WhyNotARegularFile(file).isEmpty())
        ReadPictureAhead(file);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        g_dpiScaleX = screen->logicalDotsPerInchX() / 96.0;
        g_dpiScaleY = screen->logicalDotsPerInchY() / 96.0;
    }
    g_programDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    // Decoded while the fonts are read and the window is made; its first paint shows them.
    CMainFrame::ReadToolBarPicturesAhead();
    // Over the style the application chose, the user's -style or QT_STYLE_OVERRIDE
    // included; the application owns it.
    setStyle(new ProgramStyle(style()->name()));
    // Lets the desktop match the window with its menu entry and icon.
    setDesktopFileName(QStringLiteral("io.torvane.zelvio"));

    g_album->Load();
    LoadScales(g_recentScales->filePath);
    ApplyInterfaceLanguage(g_album->language);
    InstallQtTranslations();

    // The first use of fonts: as late as may be, while the font configuration is read.
    WaitForFontSetup();
    g_messageFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    g_largeMessageFont = g_messageFont;
    // A plug-in without a font system (minimal) knows no size to enlarge.
    if (const int pixels = QFontInfo(g_messageFont).pixelSize(); pixels > 0)
        g_largeMessageFont.setPixelSize(LargeFontHeight(pixels));

    m_pMainFrame = std::make_unique<CMainFrame>();
    FirstPaintExit::InstallIfAsked(m_pMainFrame.get());
    m_prompts.SetOwner(m_pMainFrame.get());
    SetPrompts(&m_prompts);
    if (g_album->frameMaximized != 0)
        m_pMainFrame->showMaximized();
    else
        m_pMainFrame->showNormal();
    m_pMainFrame->repaint();
    if (!file.isEmpty()) {
        CMainFrame* frame = m_pMainFrame.get();
        QTimer::singleShot(0, frame, [frame, file] {
            if (frame->OpenPath(file) && frame->ImageView().isVisible())
                FirstPaintExit::InstallOnPictureIfAsked(frame->ImageView().viewport());
        });
    }
    // The media framework and the device scan start once the window has painted.
    const bool synthetic = syntheticCamera || SyntheticCamera::Requested(0, nullptr);
    AfterFirstPaint::Run(m_pMainFrame.get(), [this, synthetic] {
        // Nothing can be pointed at or counted before the window is up; the window
        // manager takes the icon whenever it changes, and the largest picture alone
        // takes longer to read than a bare window takes to show.
        ForgetProgramImagesReadAhead();
        LoadSharedResources();
        SetProgramIcon();
        StartMediaEngine(synthetic);
    });
    return true;
}

void CSorvikApp::SetProgramIcon()
{
    QIcon programIcon;
    for (const char* file : {"Images/zelvio-32.png", "Images/zelvio-48.png", "Images/zelvio.png"})
        programIcon.addPixmap(QPixmap::fromImage(ReadProgramImage(QLatin1String(file))));
    setWindowIcon(programIcon);
}

void CSorvikApp::StartMediaEngine(bool syntheticCamera)
{
    // Without it the program goes on with its other pages; the Video page says why.
    if (!g_mediaPlayer->Create(syntheticCamera))
        qWarning("%s", qUtf8Printable(g_mediaPlayer->LastErrorText()));
    m_pMainFrame->StartPreviewIfCameraAttached();
    // Recordings cut by a crash or a power cut get their index back, off the
    // interface thread.
    const QString library = g_album->libraryPath;
    m_repair = QtConcurrent::run([this, library] {
        const RepairReport report = RepairUnfinishedRecordings(library, &m_stopRepair);
        // A cut recording left for lack of room is told, with the room it needs.
        for (const RepairReport::Lacking& lacking : report.lackingSpace) {
            auto megabytes = [](qint64 bytes, bool up) {
                constexpr qint64 kMega = 1 << 20;
                return QString::number((bytes + (up ? kMega - 1 : 0)) / kMega);
            };
            const QString instruction = FormatText(UiString(Str::CannotRepairRecording), {QFileInfo(lacking.path).fileName()});
            const QString content = FormatText(UiString(Str::RepairNeedsSpace),
                                               {megabytes(lacking.neededBytes, true), megabytes(lacking.freeBytes, false)});
            QMetaObject::invokeMethod(this, [instruction, content] { ShowErrorMessage(instruction, content); },
                                      Qt::QueuedConnection);
        }
    });
}

int CSorvikApp::ExitInstance(int exitCode)
{
    // A recording running at exit is finished properly.
    g_mediaPlayer->Destroy();
    // A repair under way stops at its next packet; its file waits for the next start.
    m_stopRepair = true;
    m_repair.waitForFinished();
    SetPrompts(nullptr);
    m_pMainFrame.reset();
    for (QIcon& icon : m_counterIcons)
        icon = QIcon();
    if (g_album->modified)
        g_album->Save();
    SaveScales(g_recentScales->filePath);
    g_messageFont = QFont();
    g_largeMessageFont = QFont();
    // Cursors hold pixmaps, which must go before the application does.
    g_cursors.fill(QCursor());
    return exitCode;
}

void CSorvikApp::LoadSharedResources()
{
    for (size_t group = 0; group < m_counterIcons.size(); ++group)
        m_counterIcons[group] = MakeCounterIcon(kCounterColors[group]);

    g_cursors = {
        QCursor(Qt::ArrowCursor), QCursor(Qt::CrossCursor), QCursor(Qt::SizeAllCursor),
        QCursor(Qt::SizeBDiagCursor), QCursor(Qt::SizeVerCursor), QCursor(Qt::SizeFDiagCursor),
        QCursor(Qt::SizeHorCursor), QCursor(Qt::WaitCursor), MakeZoomCursor(),
    };
}

// Qt's own dialogs (file pickers, printing) speak the interface's language too.
void CSorvikApp::InstallQtTranslations()
{
    const QString language = g_album->language == 1 ? QStringLiteral("en") : QStringLiteral("fr");
    if (m_qtTranslator.load(QStringLiteral("qt_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslator);
}
