#include "TestSupport.h"

#include "app/SharedResources.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "correction/ImagePane.h"
#include "dialogs/CCountDialog.h"
#include "document/CDoc.h"
#include "frame/CAlbumDialog.h"
#include "frame/CMainFrame.h"
#include "frame/CMyToolBarCtrl.h"
#include "frame/CPrintView.h"
#include "frame/CStatusBarCtrl.h"
#include "frame/FirstPaintExit.h"
#include "frame/ChildView.h"
#include "widgets/Pane.h"
#include "platform/DesktopRecent.h"
#include "library/LibraryView.h"
#include "prompts/ScriptedPrompts.h"
#include "scales/RecentScales.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "view/ResultsPane.h"
#include "document/MeasurementsModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <unistd.h>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Writes a plain red picture and returns its path. The data is PNG whatever the name says, so the
// photo.JPG used below holds PNG data and still has to open.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest()
    {
        g_album->frameX = g_album->frameY = g_album->frameWidth = g_album->frameHeight = 0;
        g_album->frameMaximized = 0;
        g_recentScales->scales.clear();
        g_album->recentFiles.clear();
    }
    ~MainFrameTest() override
    {
        m_frame.reset();
        g_recentScales->scales.clear();
        g_album->recentFiles.clear();
    }
    CMainFrame& Frame()
    {
        if (!m_frame)
            m_frame = std::make_unique<CMainFrame>();
        return *m_frame;
    }
    bool Enabled(int id) { return Frame().Commands().Query(id).enabled; }
    // The caption as the desktop shows it, with the mark of unsaved changes in place.
    QString Caption()
    {
        Frame().winId();
        return Frame().windowHandle()->title();
    }

    // Members are built in this order, so the language and the prompts are ready before any
    // window, and the window pointer, declared last, is the first member to be destroyed.
    InterfaceLanguage m_french{false};
    ScriptedPrompts m_prompts;
    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

// Command states are refreshed when something changed, not at every event: a mouse
// moving over the page changes nothing, so it makes (next to) no update pass.
TEST_F(MainFrameTest, MouseMovesWithoutChangesMakeNoCommandUpdates)
{
    CMainFrame& frame = Frame();
    frame.resize(900, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"photo.png"_s, 400, 300)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(Enabled(Cmd::kFileSave));

    QWidget* page = frame.ImageView().viewport();
    const int before = frame.Commands().UpdatePasses();
    for (int i = 0; i < 100; ++i) {
        QTest::mouseMove(page, QPoint(50 + i * 3, 60 + i));
        QCoreApplication::processEvents();
    }
    EXPECT_LE(frame.Commands().UpdatePasses() - before, 2);

    // A change of the document does bring one.
    Frame().Document().SetModified(!Frame().Document().m_modified);
    QCoreApplication::processEvents();
    EXPECT_GE(frame.Commands().UpdatePasses() - before, 1);
}

TEST_F(MainFrameTest, EnablesWhatThePageInFrontHandles)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"photo.png"_s, 40, 30)));
    // A sample of commands that act on the open document. They share one state per page, so one
    // flag in PageCase is enough for all of them.
    const int documentCommands[] = {Cmd::kFileSave, Cmd::kFilePrint, Cmd::kCopyDocument, Cmd::kZoomIn,
                                    Cmd::kZoom100, Cmd::kDefineScale, Cmd::kImageCorrection, Cmd::kFileSaveAs,
                                    Cmd::kToolPencil, Cmd::kToolZoom};
    struct PageCase {
        int page;
        bool documentEnabled;
    };
    for (const PageCase& c : {PageCase{CMainFrame::kDocumentPage, true}, {CMainFrame::kLibraryPage, false},
                              {CMainFrame::kVideoPage, false}}) {
        // The document stays open while the pages change, so the page alone decides whether its
        // commands are enabled.
        frame.SelectPage(c.page);
        for (const int id : documentCommands)
            EXPECT_EQ(Enabled(id), c.documentEnabled) << "page " << c.page << " command " << id;
        // The frame's and the application's own commands are there on every page.
        for (const int id : {Cmd::kFileOpen, Cmd::kFileClose, Cmd::kOptions, Cmd::kHelp, Cmd::kAppAbout,
                             Cmd::kFilePrintSetup, Cmd::kAppExit, Cmd::kVideoPreview})
            EXPECT_TRUE(Enabled(id)) << "page " << c.page << " command " << id;
        // Video settings are disabled on all three pages, the video page included.
        EXPECT_FALSE(Enabled(Cmd::kVideoSettings)) << c.page;
    }
    // The toolbar shows the same states, a disabled button unchecked.
    frame.SelectPage(CMainFrame::kLibraryPage);
    // Query works out a state when asked, while the actions keep the state last applied to them.
    // The update brings them in line before they are read.
    frame.Commands().UpdateAll();
    EXPECT_FALSE(frame.Commands().Action(Cmd::kFileSave)->isEnabled());
    EXPECT_FALSE(frame.ScaleMenu().menuAction()->isEnabled());
    frame.SelectPage(CMainFrame::kDocumentPage);
    EXPECT_TRUE(frame.ScaleMenu().menuAction()->isEnabled());
}

TEST_F(MainFrameTest, OpensFilesOnThePageOfTheirKind)
{
    CMainFrame& frame = Frame();
    frame.SelectPage(CMainFrame::kLibraryPage);
    // A kind the program does not open, and a picture that is not there: each is said,
    // and the page stays.
    EXPECT_FALSE(frame.OpenPath(m_dir.filePath(u"notes.txt"_s)));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kLibraryPage);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'ouvrir le fichier notes.txt"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].content, u"Zelvio n'ouvre pas ce type de fichier."_s);
    EXPECT_FALSE(frame.OpenPath(m_dir.filePath(u"missing.png"_s)));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kLibraryPage);
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);

    EXPECT_TRUE(frame.OpenPath(WritePicture(m_dir, u"photo.JPG"_s, 40, 30)));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);
    EXPECT_EQ(frame.Tabs().currentIndex(), CMainFrame::kDocumentPage);
    EXPECT_EQ(Caption(), u"Sans titre* - Zelvio"_s);
    EXPECT_EQ(frame.StatusBar().Text(1), u"Zoom 100 %"_s);
    EXPECT_EQ(frame.StatusBar().Text(0), QString());

    EXPECT_FALSE(frame.OpenPath(m_dir.filePath(u"clip.MP4"_s)));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kVideoPage);
    EXPECT_FALSE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
    EXPECT_EQ(frame.StatusBar().Text(1), QString());

    // Ctrl+O: File > Open with the four filters, the first selected.
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    m_prompts.AnswerFileDialog(m_dir.filePath(u"photo.JPG"_s));
    m_prompts.AnswerTaskDialog(kIdNo); // the modified image is dropped
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_prompts.askedPickers.size(), 1u);
    EXPECT_EQ(m_prompts.askedPickers[0].filterParts.size(), 8);
    EXPECT_EQ(m_prompts.askedPickers[0].filterIndex, 1);
    EXPECT_EQ(m_prompts.askedPickers[0].filterParts[7], u"*.zelv;*.tvi"_s);
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);
    EXPECT_EQ(g_album->openFolder, m_dir.path()); // where the next Open starts
    g_album->openFolder.clear();

    // Ctrl+Tab from the focused view turns to the next page.
    ASSERT_TRUE(frame.ImageView().hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kVideoPage);
}

// Whatever is no regular file is refused at once with what it is, and the page stays:
// opening a pipe would wait for a writer for good. A name whose bytes are not UTF-8
// reaches the program with U+FFFD in their place; that is said, not "does not exist".
TEST_F(MainFrameTest, OpensOnlyRegularFilesAndSaysWhatTheOthersAre)
{
    CMainFrame& frame = Frame();
    frame.SelectPage(CMainFrame::kLibraryPage);
    TestSupport::TrapPipe picture(m_dir.filePath(u"pipe.jpg"_s)), document(m_dir.filePath(u"pipe.zelv"_s)),
        video(m_dir.filePath(u"pipe.wmv"_s));
    ASSERT_TRUE(picture.Made() && document.Made() && video.Made());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder.png"_s));
    const QByteArray lostName = QFile::encodeName(m_dir.path()) + "/caf\xE9.png";
    ASSERT_EQ(::rename(QFile::encodeName(WritePicture(m_dir, u"cafe.png"_s, 40, 30)).constData(), lostName.constData()), 0);

    const QString pipe = u"C'est un tube nommé, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires."_s;
    const std::pair<QString, QString> cases[] = {
        {m_dir.filePath(u"pipe.jpg"_s), pipe},
        {m_dir.filePath(u"pipe.zelv"_s), pipe},
        {m_dir.filePath(u"pipe.wmv"_s), pipe},
        {m_dir.filePath(u"folder.png"_s), u"C'est un dossier, pas un fichier."_s},
        {u"/dev/zero"_s, u"C'est un périphérique, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires."_s},
        {QFile::decodeName(lostName), u"Zelvio ne sait pas traiter ce nom de fichier : il contient des octets qui ne "
                                      u"sont pas du texte UTF-8. Renommez le fichier pour l'ouvrir."_s},
    };
    for (const auto& [path, reason] : cases) {
        m_prompts.askedDialogs.clear();
        EXPECT_FALSE(frame.OpenPath(path)) << path.toStdString();
        EXPECT_EQ(frame.CurrentPage(), CMainFrame::kLibraryPage) << path.toStdString();
        ASSERT_EQ(m_prompts.askedDialogs.size(), 1u) << path.toStdString();
        EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'ouvrir le fichier "_s + QFileInfo(path).fileName());
        EXPECT_EQ(m_prompts.askedDialogs[0].content, reason);
    }
    // None of them had to be freed from a wait.
    EXPECT_FALSE(picture.Freed() || document.Freed() || video.Freed());
    EXPECT_TRUE(Frame().Document().m_empty);
    ::unlink(lostName.constData()); // a name QTemporaryDir cannot give back either
}

// The caption names the document by its whole file name and marks unsaved changes:
// after Save As, after a change, and after opening a document by its name.
TEST_F(MainFrameTest, CaptionNamesTheFileWithItsExtensionAndMarksUnsavedChanges)
{
    CMainFrame& frame = Frame();
    EXPECT_EQ(Caption(), u"Zelvio"_s);
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"sample.png"_s, 40, 30)));
    EXPECT_EQ(Caption(), u"Sans titre* - Zelvio"_s);

    m_prompts.AnswerFileDialog(m_dir.filePath(u"slide"_s), 1); // the type's extension is added
    frame.Commands().Execute(Cmd::kFileSaveAs);
    ASSERT_TRUE(QFileInfo::exists(m_dir.filePath(u"slide.zelv"_s)));
    EXPECT_EQ(Caption(), u"slide.zelv - Zelvio"_s);
    auto scale = std::make_unique<CScale>();
    scale->SetPoints(QPoint(110, 110), QPoint(130, 110));
    scale->completed = 1;
    frame.ImageView().PutScale(std::move(scale));
    EXPECT_EQ(Caption(), u"slide.zelv* - Zelvio"_s);
    frame.Commands().Execute(Cmd::kFileSave);
    EXPECT_EQ(Caption(), u"slide.zelv - Zelvio"_s);

    ASSERT_TRUE(QFile::copy(m_dir.filePath(u"slide.zelv"_s), m_dir.filePath(u"sample.v2.zelv"_s)));
    ASSERT_TRUE(frame.OpenPath(m_dir.filePath(u"sample.v2.zelv"_s)));
    EXPECT_EQ(Caption(), u"sample.v2.zelv - Zelvio"_s);
    EXPECT_FALSE(frame.isWindowModified());
    frame.Commands().Execute(Cmd::kFileClose);
    EXPECT_EQ(Caption(), u"Zelvio"_s);
}

TEST_F(MainFrameTest, CloseAsksOnlyForAModifiedDocument)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"a.png"_s, 40, 30)));
    frame.SelectPage(CMainFrame::kLibraryPage);

    m_prompts.AnswerTaskDialog(kIdCancel);
    frame.Commands().Execute(Cmd::kFileClose);
    EXPECT_FALSE(Frame().Document().m_empty);
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);

    m_prompts.AnswerTaskDialog(kIdNo);
    frame.Commands().Execute(Cmd::kFileClose);
    EXPECT_TRUE(Frame().Document().m_empty);
    EXPECT_EQ(Caption(), u"Zelvio"_s);
    EXPECT_EQ(frame.StatusBar().Text(1), QString());
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);

    // Unmodified: closed without a question.
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"b.png"_s, 40, 30)));
    Frame().Document().m_modified = false;
    frame.Commands().Execute(Cmd::kFileClose);
    EXPECT_TRUE(Frame().Document().m_empty);
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);
}

// Each window shows and edits a document of its own; one deleted with its counters window
// and print preview open leaves the other as it was.
TEST_F(MainFrameTest, EachWindowOwnsItsDocument)
{
    auto first = std::make_unique<CMainFrame>();
    first->show();
    ASSERT_TRUE(first->OpenPath(WritePicture(m_dir, u"a.png"_s, 40, 30)));
    ASSERT_TRUE(first->Commands().Execute(Cmd::kToolCounters));
    ASSERT_NE(first->findChild<CCountDialog*>(), nullptr);
    first->StartPrintPreview();
    ASSERT_NE(first->PrintPreview(), nullptr);

    CMainFrame& second = Frame();
    EXPECT_TRUE(second.Document().m_empty);
    EXPECT_EQ(Caption(), u"Zelvio"_s);
    EXPECT_FALSE(Enabled(Cmd::kFileClose));
    ASSERT_TRUE(second.OpenPath(WritePicture(m_dir, u"b.png"_s, 50, 20)));
    EXPECT_EQ(first->Document().m_width - second.Document().m_width, -10);
    first.reset();
    EXPECT_EQ(second.Document().m_fileName, u"Sans titre"_s);
    EXPECT_TRUE(Enabled(Cmd::kFileClose));
}

TEST_F(MainFrameTest, ClosingTheWindowStopsWhenTheUserCancels)
{
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"a.png"_s, 40, 30)));
    m_prompts.AnswerTaskDialog(kIdCancel);
    // close() returns false when the window refuses the close event, here because the question was
    // cancelled. The second attempt answers No, which drops the picture and lets the window go.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    m_prompts.AnswerTaskDialog(kIdNo);
    EXPECT_TRUE(frame.close());
}

TEST_F(MainFrameTest, CopyAndCreateFromClipboardGiveTheWholePage)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"a.png"_s, 40, 30))); // page 240 x 330
    frame.Commands().Execute(Cmd::kCopyDocument);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray bmp = data->data(u"image/bmp"_s);
    ASSERT_GT(bmp.size(), 54);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(240, 330));
    EXPECT_TRUE(Enabled(Cmd::kFileNewFromClipboard));

    m_prompts.AnswerTaskDialog(kIdNo);
    frame.SelectPage(CMainFrame::kVideoPage);
    frame.Commands().Execute(Cmd::kFileNewFromClipboard);
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);
    ASSERT_NE(Frame().Document().CurrentImage(), nullptr);
    EXPECT_EQ(Frame().Document().CurrentImage()->Width(), 240);
    EXPECT_EQ(Frame().Document().CurrentImage()->Height(), 330);
    EXPECT_EQ(Frame().Document().CurrentImage()->BitsPerPixel(), 24);
    EXPECT_TRUE(Frame().Document().m_modified);
    EXPECT_EQ(frame.ImageView().ZoomCommand(), Cmd::kZoom100);
    EXPECT_EQ(Caption(), u"Sans titre* - Zelvio"_s);

    // Another program's picture arrives as 32 bits per pixel.
    QImage other(7, 5, QImage::Format_ARGB32);
    other.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(other);
    m_prompts.AnswerTaskDialog(kIdNo);
    frame.Commands().Execute(Cmd::kFileNewFromClipboard);
    ASSERT_NE(Frame().Document().CurrentImage(), nullptr);
    EXPECT_EQ(Frame().Document().CurrentImage()->Width(), 7);
    EXPECT_EQ(Frame().Document().CurrentImage()->BitsPerPixel(), 32);
    EXPECT_EQ(Frame().Document().CurrentImage()->GetPixel(6, 4), 0xFF0000);
    QGuiApplication::clipboard()->clear();
}

// The desktop's standard keys reach their commands, beside the program's own.
TEST_F(MainFrameTest, StandardKeysReachTheirCommandsBesideTheAccelerators)
{
    CMainFrame& frame = Frame();
    const struct {
        int command;
        QKeySequence key;
    } keys[] = {
        {Cmd::kCopyDocument, QKeySequence(u"Ctrl+C"_s)}, {Cmd::kFileClose, QKeySequence(u"Ctrl+W"_s)},
        {Cmd::kFileSaveAs, QKeySequence(u"Ctrl+Shift+S"_s)}, {Cmd::kAppExit, QKeySequence(u"Ctrl+Q"_s)},
        {Cmd::kAppExit, QKeySequence(u"Alt+F4"_s)}, // the accelerator stays
    };
    for (const auto& entry : keys)
        EXPECT_TRUE(frame.Commands().Action(entry.command)->shortcuts().contains(entry.key))
            << entry.key.toString().toStdString();

    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"photo.png"_s, 40, 30)));
    QCoreApplication::processEvents();
    m_prompts.CancelFileDialog();
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(m_prompts.askedPickers.size(), 1u); // Save as asked for a name
    m_prompts.AnswerTaskDialog(kIdNo);            // don't save the picture
    QTest::keyClick(&frame, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(Frame().Document().m_empty);
}

// The counter tool comes with the counters window: its group is the one clicks count
// in, and closing it returns to the selection tool.
TEST_F(MainFrameTest, CounterToolCountsInTheGroupOfItsWindow)
{
    CMainFrame& frame = Frame();
    frame.resize(900, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"cells.png"_s, 300, 200)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.Commands().Execute(Cmd::kToolCounters));
    auto* counters = frame.findChild<CCountDialog*>();
    ASSERT_NE(counters, nullptr);
    EXPECT_TRUE(counters->isVisible());

    counters->GroupButton(2)->click();
    const PageMapping& map = frame.ImageView().Mapping();
    const QPoint inImage(map.pageLeft + int(150 * map.zoom), map.pageTop + int(150 * map.zoom));
    QTest::mouseClick(frame.ImageView().viewport(), Qt::LeftButton, {}, inImage);
    EXPECT_EQ(Frame().Document().m_counterCounts[2], 1);
    EXPECT_EQ(Frame().Document().m_counterTotal, 1);
    EXPECT_EQ(counters->CountLabel(2)->text(), u"= 1"_s);
    // A name typed for the group shows in the results pane at once.
    const CounterGroupNames names = g_album->counterGroupNames;
    const auto restore = qScopeGuard([names] { g_album->counterGroupNames = names; });
    frame.ResultsPane().show();
    const QModelIndex group = frame.ResultsPane().Model().index(0, MeasurementsModel::kGroup);
    EXPECT_EQ(group.data().toString(), u"Groupe 3"_s);
    QTest::keyClicks(counters->NameEdit(2), u"spores"_s);
    EXPECT_EQ(group.data().toString(), u"spores"_s);
    frame.ResultsPane().hide();

    QTest::keyClick(counters, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.findChild<CCountDialog*>(), nullptr);
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Action(Cmd::kToolSelect)->isChecked());
}

TEST_F(MainFrameTest, MenusAndToolbarCarryTheTableInEnglish)
{
    InterfaceLanguage english(true);
    CMainFrame& frame = Frame();
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{u"&File"_s, u"&Edit"_s, u"&View"_s, u"Video"_s, u"&Tools"_s, u"&Help"_s}));
    QStringList file;
    for (QAction* item : frame.menuBar()->actions().front()->menu()->actions())
        file << (item->isSeparator() ? u"-"_s : item->text());
    EXPECT_EQ(file, (QStringList{u"Create from clipboard"_s, u"&Open...\tCtrl+O"_s, u"Recent files"_s, u"Close"_s, u"-"_s,
                                 u"&Save\tCtrl+S"_s, u"Save as..."_s, u"Export measurements..."_s, u"-"_s,
                                 u"Print setup"_s, u"Print preview"_s,
                                 u"&Print...\tCtrl+P"_s, u"-"_s, u"E&xit"_s}));
    QStringList video;
    for (QAction* item : frame.menuBar()->actions()[3]->menu()->actions())
        video << (item->isSeparator() ? u"-"_s : item->text());
    EXPECT_EQ(video, (QStringList{u"Video preview"_s, u"Video settings"_s, u"-"_s, u"Capture &image\tCtrl+I"_s,
                                  u"Capture &video\tCtrl+R"_s, u"&Time-lapse..."_s}));
    EXPECT_EQ(frame.Commands().Action(Cmd::kCaptureImage)->shortcut(), QKeySequence(u"Ctrl+I"_s));
    EXPECT_EQ(frame.Commands().Action(Cmd::kCaptureVideo)->shortcut(), QKeySequence(u"Ctrl+R"_s));
    EXPECT_EQ(frame.Commands().Action(Cmd::kEditUndo)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(u"Ctrl+Z"_s), QKeySequence(u"Alt+Backspace"_s)}));
    EXPECT_EQ(frame.Commands().Action(Cmd::kFileOpen)->toolTip(), u"Open...  Ctrl+O"_s);
    EXPECT_EQ(frame.Tabs().tabText(1), u"Library"_s);

    // 25 entries, 4 of them separators, in the table's order.
    const QList<QAction*> buttons = frame.ToolBar().actions();
    ASSERT_EQ(buttons.size(), 25);
    EXPECT_TRUE(buttons[2]->isSeparator());
    EXPECT_EQ(buttons[3], frame.Commands().Action(Cmd::kFileOpen));
    EXPECT_EQ(buttons[24], frame.Commands().Action(Cmd::kToolZoom));
}

// The buttons' pictures ship beside the program: each toolbar button finds its own
// there and draws it, in both looks.
TEST_F(MainFrameTest, EveryToolbarButtonFindsItsPictureBesideTheProgram)
{
    const QString savedDir = g_programDir;
    g_programDir = QStringLiteral(ZELVIO_TEST_DATA "/../../resources");
    CMainFrame& frame = Frame();
    int buttons = 0;
    for (QAction* action : frame.ToolBar().actions()) {
        if (action->isSeparator())
            continue;
        ++buttons;
        const auto* button = qobject_cast<QToolButton*>(frame.ToolBar().widgetForAction(action));
        ASSERT_NE(button, nullptr) << action->toolTip().toStdString();
        // The pictures are read when first drawn.
        EXPECT_FALSE(button->icon().isNull()) << action->toolTip().toStdString();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            EXPECT_FALSE(button->icon().pixmap(QSize(16, 16), mode).isNull()) << action->toolTip().toStdString();
    }
    EXPECT_EQ(buttons, 21);
    g_programDir = savedDir;
}

TEST_F(MainFrameTest, ScaleMenuListsTheRecentScalesAfterItsOwnItems)
{
    CMainFrame& frame = Frame();
    // Fills the menu again and lists each item as text=id. Since it runs twice on the same menu,
    // the exact counts also show that filling replaces the old items instead of adding to them.
    auto labels = [&] {
        frame.FillScaleMenu(frame.ScaleMenu());
        QStringList items;
        for (QAction* item : frame.ScaleMenu().actions())
            items << (item->isSeparator() ? u"-"_s : item->text() + u'=' + item->data().toString());
        return items;
    };
    EXPECT_EQ(labels(), (QStringList{u"Nouvelle échelle=32816"_s, u"Gérer...=32902"_s, u"Importer...=32899"_s,
                                     u"Exporter...=32900"_s}));
    // The menu shows the stored label, so it is set by hand together with the objective.
    for (const int objective : {4, 10, 40}) {
        auto scale = std::make_unique<CScale>();
        scale->objective = objective;
        scale->objectiveLabel = u"Objectif %1"_s.arg(objective);
        g_recentScales->scales.push_back(std::move(scale));
    }
    const QStringList withScales = labels();
    // Four own items, one separator and three scales make 8. With no recent scale the separator is
    // absent too.
    ASSERT_EQ(withScales.size(), 8);
    EXPECT_EQ(withScales[4], u"-"_s);
    // Scales get ids from 40000 upwards by their place in the list, so the third one has 40002.
    // Another order of the list gives other ids.
    EXPECT_EQ(withScales[5], u"Objectif 4=40000"_s);
    EXPECT_EQ(withScales[7], u"Objectif 40=40002"_s);
}

TEST_F(MainFrameTest, StatusBarPartsAndWindowPlacement)
{
    // The placement is read while the window is built, so it must be in the settings before
    // Frame() is called.
    g_album->frameX = 30;
    g_album->frameY = 40;
    g_album->frameWidth = 1000;
    g_album->frameHeight = 700;
    CMainFrame& frame = Frame();
    EXPECT_EQ(frame.geometry(), QRect(30, 40, 1000, 700));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.StatusBar().width(), 1000);
    // In a bar 1000 pixels wide the second part starts at 800 and so has 200 pixels.
    EXPECT_EQ(frame.StatusBar().SecondPartLeft(), 800);

    g_album->modified = 0;
    frame.SavePlacement();
    EXPECT_EQ(g_album->modified, 0); // nothing moved
    frame.setGeometry(50, 60, 900, 650);
    frame.showMaximized();
    // The window system may maximize a little later, so the state is polled before it is saved.
    QTRY_VERIFY(frame.isMaximized());
    frame.SavePlacement();
    EXPECT_EQ(g_album->modified, 1);
    EXPECT_EQ(g_album->frameMaximized, 1);
    // What is stored is the normal rectangle, not the maximized one, beside a separate maximized
    // mark. Leaving the maximized state after a restart can then bring back 50, 60, 900 x 650.
    EXPECT_EQ(QRect(g_album->frameX, g_album->frameY, g_album->frameWidth, g_album->frameHeight),
              QRect(50, 60, 900, 650));
}

TEST_F(MainFrameTest, PanesVideoPreviewAndAbout)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"a.png"_s, 40, 30)));
    frame.resize(1200, 800);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The same command opens and closes the pane. While open it takes the left side and the view
    // starts at its right edge; once closed the view is back at 0.
    frame.Commands().Execute(Cmd::kImageCorrection);
    EXPECT_TRUE(frame.ImagePane().isVisible());
    EXPECT_TRUE(frame.Commands().Query(Cmd::kImageCorrection).checked);
    EXPECT_EQ(frame.ImageView().x(), frame.ImagePane().width());
    frame.Commands().Execute(Cmd::kImageCorrection);
    EXPECT_EQ(frame.ImageView().x(), 0);

    // No camera is there, so the preview fails with a message offering only Close, but the video
    // page still comes to the front.
    frame.Commands().Execute(Cmd::kVideoPreview);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'afficher l'aperçu vidéo"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].content,
              u"La caméra oculaire Kavari n'est pas connectée à cet ordinateur."_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].commonButtons, kButtonClose);
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kVideoPage);

    frame.Commands().Execute(Cmd::kAppAbout);
    const TaskDialog& about = m_prompts.askedDialogs.back();
    EXPECT_EQ(about.title, u"À propos de Zelvio"_s);
    EXPECT_EQ(about.mainInstruction, u"Zelvio\nVersion 1.3"_s);
    EXPECT_EQ(about.icon, PromptIcon::Information);

    frame.Commands().Execute(Cmd::kFilePrintSetup);
    EXPECT_EQ(m_prompts.askedPageSetups, 1);
}

TEST_F(MainFrameTest, OpensAFileDroppedOnTheWindow)
{
    CMainFrame& frame = Frame();
    frame.show();
    auto drop = [&](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &dropped);
        return dropped.isAccepted();
    };
    EXPECT_FALSE(drop(m_dir.filePath(u"notes.txt"_s)));
    ASSERT_TRUE(drop(WritePicture(m_dir, u"dropped.png"_s, 40, 30)));
    QTRY_COMPARE(frame.CurrentPage(), int(CMainFrame::kDocumentPage));
    EXPECT_FALSE(Frame().Document().m_empty);
}

TEST_F(MainFrameTest, OptionsRunsModallyOverTheWindow)
{
    CMainFrame& frame = Frame();
    frame.show();
    g_album->modified = 0;
    // Cancel changes nothing; OK marks the settings modified even without a change.
    for (const bool ok : {false, true}) {
        QWidget* owner = nullptr;
        // The options dialog blocks inside Execute, so its answer has to be scheduled beforehand.
        // The timer fires in the dialog's own event loop and closes it from there.
        QTimer::singleShot(0, &frame, [&] {
            if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                owner = shown->parentWidget();
                ok ? shown->accept() : shown->reject();
            }
        });
        frame.Commands().Execute(Cmd::kOptions);
        // The owner is set only when a modal dialog was found, so this also proves that one was
        // shown.
        EXPECT_EQ(owner, &frame);
        EXPECT_EQ(g_album->modified, ok ? 1 : 0);
    }
}

// The Library page, its folder model and watch are built once the window has
// painted, not before: they are no part of the first picture.
TEST_F(MainFrameTest, LibraryPageIsBuiltAfterTheFirstPaint)
{
    const QString savedFolder = g_album->libraryPath;
    // The page reads its folder when it is built, so the setting comes first. It is put back at
    // the end, since the fixture leaves it alone.
    g_album->libraryPath = m_dir.path();
    CMainFrame& frame = Frame();
    frame.resize(900, 700);
    EXPECT_EQ(frame.findChild<LibraryView*>(), nullptr);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Waits up to 5 seconds, because the page is built from the event loop some time after the
    // window is exposed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.findChild<LibraryView*>() != nullptr; }, 5000));
    EXPECT_EQ(frame.findChild<LibraryView*>()->Folder(), m_dir.path());
    // The accessor must return the page already built, not make a second one.
    EXPECT_EQ(&frame.Library(), frame.findChild<LibraryView*>());
    g_album->libraryPath = savedFolder;
}

// Work put off until the first paint runs once, after it, and belongs to its window:
// a window gone before the work's turn came takes the work along.
TEST(AfterFirstPaint, RunsOnceAfterThePaintAndNeverForAWindowGone)
{
    int runs = 0;
    QWidget window;
    window.resize(200, 100);
    AfterFirstPaint::Run(&window, [&] { ++runs; });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    int goneRuns = 0;
    auto gone = std::make_unique<QWidget>();
    gone->resize(200, 100);
    gone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gone.get()));
    AfterFirstPaint::Run(gone.get(), [&] { ++goneRuns; });
    gone->repaint(); // painted: the work is queued
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(goneRuns, 0);
}

// The Library page shows the library folder, opens what is double-clicked on
// the page of its kind, and shows the folder chosen in the options at once.
// The library folder is made when the page first shows it; one that cannot be made is
// said, with the cause, and stays the library: nothing else takes its place.
TEST_F(MainFrameTest, ALibraryFolderIsMadeOrSaidWhyNot)
{
    const QString savedFolder = g_album->libraryPath;
    const QString missing = m_dir.filePath(u"new/library"_s);
    g_album->libraryPath = missing;
    EXPECT_EQ(Frame().Library().Folder(), missing);
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
    m_frame.reset();

    const QString file = WritePicture(m_dir, u"photo.png"_s, 4, 3);
    const QString blocked = file + u"/library"_s;
    g_album->libraryPath = blocked;
    EXPECT_EQ(Frame().Library().Folder(), blocked);
    EXPECT_EQ(g_album->libraryPath, blocked);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible de créer le dossier de la bibliothèque "_s + blocked);
    EXPECT_EQ(m_prompts.askedDialogs[0].content, file + u" n'est pas un dossier."_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].icon, PromptIcon::Error);
    g_album->libraryPath = savedFolder;
}

TEST_F(MainFrameTest, LibraryOpensFilesAndFollowsTheOptions)
{
    const QString savedFolder = g_album->libraryPath;
    QTemporaryDir second;
    WritePicture(m_dir, u"photo.png"_s, 40, 30);
    WritePicture(second, u"other.png"_s, 40, 30);
    g_album->libraryPath = m_dir.path();
    CMainFrame& frame = Frame();
    frame.resize(900, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.SelectPage(CMainFrame::kLibraryPage);
    LibraryView& library = frame.Library();
    auto shows = [&](const QString& name) {
        return QTest::qWaitFor([&] { return library.FileNames() == QStringList{name}; }, 10000);
    };
    ASSERT_TRUE(shows(u"photo.png"_s));
    QTest::mouseDClick(library.viewport(), Qt::LeftButton, {}, library.ItemRect(u"photo.png"_s).center());
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);
    EXPECT_FALSE(Frame().Document().m_empty);

    for (const bool ok : {false, true}) {
        m_prompts.AnswerFileDialog(second.path());
        QTimer::singleShot(0, &frame, [&] {
            if (auto* dialog = qobject_cast<CAlbumDialog*>(QApplication::activeModalWidget())) {
                dialog->OnBrowse();
                ok ? dialog->accept() : dialog->reject();
            }
        });
        frame.Commands().Execute(Cmd::kOptions);
        EXPECT_EQ(library.Folder(), ok ? second.path() : m_dir.path()) << ok;
    }
    EXPECT_TRUE(shows(u"other.png"_s));

    // Delete is the document's command, greyed here: the key reaches the page, which
    // moves the file to the trash.
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_TRUE(library.SelectFile(u"other.png"_s));
    library.setFocus();
    QTest::keyClick(&library, Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return library.FileNames().isEmpty(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(second.filePath(u"other.png"_s)));
    g_album->libraryPath = savedFolder;
}

TEST_F(MainFrameTest, HelpOpensThePageOfTheLanguageAndExitCloses)
{
    const QString savedDir = g_programDir;
    // Points the program folder at the resources in the source tree, where the help pages are. It
    // is restored as soon as both paths are known, before any check can fail.
    g_programDir = QStringLiteral(ZELVIO_TEST_DATA "/../../resources");
    CMainFrame& frame = Frame();
    const QString french = frame.HelpFilePath();
    QString english;
    {
        // The path is worked out at each call from the current language, so the same window gives
        // the English page while this guard lives and the French one outside it.
        InterfaceLanguage language(true);
        english = frame.HelpFilePath();
    }
    g_programDir = savedDir;
    EXPECT_TRUE(french.endsWith(u"/Help/fr/index.htm"_s));
    EXPECT_TRUE(english.endsWith(u"/Help/en/index.htm"_s));
    for (const QString& page : {french, english})
        EXPECT_TRUE(TestSupport::ReadAll(page).contains("<html")) << page.toStdString();

    frame.show();
    // The document is empty here, so leaving asks nothing and the window closes at once.
    frame.Commands().Execute(Cmd::kAppExit);
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(MainFrameTest, ACutJpegOpensAndTheStatusBarSaysItIsIncomplete)
{
    CMainFrame& frame = Frame();
    const QString whole = m_dir.filePath(u"whole.jpg"_s);
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 256));
    ASSERT_TRUE(picture.save(whole, "JPEG"));
    const QByteArray bytes = TestSupport::ReadAll(whole);
    const auto writeCut = [&](const QString& name, qsizetype size) {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(size));
        return file.fileName();
    };

    ASSERT_TRUE(frame.OpenPath(writeCut(u"cut.jpg"_s, bytes.size() / 2)));
    EXPECT_EQ(Frame().Document().CurrentImage()->Width(), 120);
    EXPECT_EQ(frame.StatusBar().Text(0),
              u"L'image est incomplète : le fichier s'arrête avant la fin, la partie manquante est grise."_s);
    ASSERT_TRUE(frame.OpenPath(whole));
    EXPECT_EQ(frame.StatusBar().Text(0), QString());

    // Cut before any picture data: nothing to show, refused.
    EXPECT_FALSE(frame.OpenPath(writeCut(u"header.jpg"_s, 200)));
    ASSERT_FALSE(m_prompts.askedDialogs.empty());
    EXPECT_EQ(m_prompts.askedDialogs.back().content, u"Le fichier est endommagé ou incomplet."_s);
}

TEST_F(MainFrameTest, HelpWithoutAViewerSaysWhereThePageIs)
{
    CMainFrame& frame = Frame();
    QList<QUrl> opened;
    bool viewerFound = true;
    // Takes the place of the desktop's opener, so no browser starts. It records each address and
    // returns the current value of viewerFound, which it captures by reference, so the test can
    // change the outcome between two calls.
    frame.SetUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return viewerFound;
    });
    frame.Commands().Execute(Cmd::kHelp);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(frame.HelpFilePath()));
    EXPECT_TRUE(m_prompts.askedDialogs.empty());

    viewerFound = false;
    frame.Commands().Execute(Cmd::kHelp);
    // The page is tried again the second time, and only the failed attempt leads to a dialog. Its
    // text ends with the path, so that the user can open the page by hand.
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'afficher l'aide"_s);
    EXPECT_TRUE(m_prompts.askedDialogs[0].content.endsWith(frame.HelpFilePath()))
        << m_prompts.askedDialogs[0].content.toStdString();
}

// Without a printer, File > Print makes a PDF file of the page under the name the user
// gives; a file that cannot be written is said with its name and the cause.
TEST_F(MainFrameTest, PrintWithoutAPrinterWritesThePdfTheUserNames)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"slide.png"_s, 60, 40)));
    ASSERT_TRUE(Enabled(Cmd::kFilePrint));
    const QString pdf = m_dir.filePath(u"slide"_s); // the picker adds the extension
    m_prompts.AnswerFileDialog(pdf);
    frame.Commands().Execute(Cmd::kFilePrint);
    ASSERT_EQ(m_prompts.askedPickers.size(), 1u);
    EXPECT_EQ(m_prompts.askedPickers[0].filterParts, (QStringList{u"PDF"_s, u"*.pdf"_s}));
    EXPECT_EQ(m_prompts.askedPickers[0].fileName, u"Sans titre"_s);
    EXPECT_EQ(m_prompts.askedPrintDialogs, 0);
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
    const QByteArray bytes = TestSupport::ReadAll(pdf + u".pdf"_s);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(u"/Type\\s*/Page\\b"_s)), 1);
    EXPECT_TRUE(bytes.contains("/Subtype /Image")) << "the picture is on the page";

    struct Failure {
        const char* what;
        QString path;
        QString cause;
    };
    QDir(m_dir.path()).mkdir(u"locked"_s);
    QFile::setPermissions(m_dir.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner);
    const Failure failures[] = {
        {"missing folder", m_dir.filePath(u"gone/page.pdf"_s),
         u"Le dossier "_s + m_dir.filePath(u"gone"_s) + u" n'existe pas."_s},
        {"read-only folder", m_dir.filePath(u"locked/page.pdf"_s),
         u"Vous n'avez pas le droit d'écrire dans ce dossier ou ce fichier."_s},
    };
    for (const Failure& failure : failures) {
        if (failure.path.contains(u"locked"_s) && geteuid() == 0)
            continue; // nothing is read-only to root
        m_prompts.askedDialogs.clear();
        m_prompts.AnswerFileDialog(failure.path);
        frame.Commands().Execute(Cmd::kFilePrint);
        EXPECT_FALSE(QFileInfo::exists(failure.path)) << failure.what;
        ASSERT_EQ(m_prompts.askedDialogs.size(), 1u) << failure.what;
        EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'imprimer Sans titre"_s);
        EXPECT_EQ(m_prompts.askedDialogs[0].content,
                  u"Le fichier page.pdf ne peut pas être écrit. "_s + failure.cause) << failure.what;
    }
    QFile::setPermissions(m_dir.filePath(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MainFrameTest, PrintPreviewReplacesTheBarsUntilClosed)
{
    InterfaceLanguage english(true);
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"a.png"_s, 40, 30)));
    frame.Commands().Execute(Cmd::kFilePrintPreview);
    CPrintView* preview = frame.PrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(frame.ToolBar().isVisible());
    EXPECT_FALSE(frame.Tabs().isVisible());
    EXPECT_FALSE(frame.StatusBar().isVisible());
    QStringList texts;
    for (QPushButton* button : preview->Buttons())
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{u"&Print..."_s, u"&Next Page"_s, u"Pre&v Page"_s, u"&Two Page"_s, u"Zoom &In"_s,
                                  u"Zoom &Out"_s, u"&Close"_s}));
    EXPECT_FALSE(preview->Buttons()[3]->isEnabled());
    // Nothing may change the previewed page meanwhile.
    EXPECT_FALSE(Enabled(Cmd::kFileOpen));
    EXPECT_FALSE(Enabled(Cmd::kEditUndo));
    EXPECT_TRUE(Enabled(Cmd::kAppExit));

    // A close request ends the preview instead of closing the window.
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(frame.PrintPreview(), nullptr);
    EXPECT_TRUE(frame.ToolBar().isVisible());
    EXPECT_TRUE(frame.Tabs().isVisible());

    // Print in the preview ends it and prints as File > Print does: through the print
    // dialog, or without a printer the PDF file's picker.
    frame.Commands().Execute(Cmd::kFilePrintPreview);
    ASSERT_NE(frame.PrintPreview(), nullptr);
    m_prompts.CancelFileDialog();
    QTest::mouseClick(frame.PrintPreview()->Buttons()[0], Qt::LeftButton);
    EXPECT_EQ(frame.PrintPreview(), nullptr);
    const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
    EXPECT_EQ(m_prompts.askedPrintDialogs, printers ? 1 : 0);
    EXPECT_EQ(m_prompts.askedPickers.size(), printers ? 0u : 1u);
}

} // namespace

namespace {

// Opened and saved files go first in the File menu's recent files and into the desktop's
// list; one that is gone says so when chosen and leaves the menu.
TEST_F(MainFrameTest, RecentFilesFollowOpeningAndSavingAndForgetMissingFiles)
{
    QFile::remove(DesktopRecent::ListPath());
    CMainFrame& frame = Frame();
    QMenu& menu = frame.RecentFilesMenu();
    const auto items = [&] {
        Q_EMIT menu.aboutToShow();
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts.append(action->text() + (action->isEnabled() ? u""_s : u" (off)"_s));
        return texts;
    };
    EXPECT_EQ(items(), QStringList{u"(aucun) (off)"_s});

    const QString picture = WritePicture(m_dir, u"R&D.png"_s, 40, 30);
    ASSERT_TRUE(frame.OpenPath(picture));
    m_prompts.AnswerFileDialog(m_dir.filePath(u"slide"_s), 1);
    frame.Commands().Execute(Cmd::kFileSaveAs);
    const QString document = m_dir.filePath(u"slide.zelv"_s);
    ASSERT_TRUE(QFileInfo::exists(document));
    EXPECT_EQ(g_album->recentFiles, (QStringList{document, picture}));
    EXPECT_EQ(items(), (QStringList{u"&1 "_s + document, u"&2 "_s + m_dir.filePath(u"R&&D.png"_s)}));

    QFile list(DesktopRecent::ListPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString xbel = QString::fromUtf8(list.readAll());
    EXPECT_TRUE(xbel.contains(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded).replace(u"&"_s, u"&amp;"_s)))
        << xbel.toStdString();
    EXPECT_TRUE(xbel.contains(u"type=\"application/x-zelvio-document\""_s)) << xbel.toStdString();
    EXPECT_TRUE(xbel.contains(u"type=\"image/png\""_s));

    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(frame.Commands().Execute(Cmd::kRecentFileFirst + 1));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].content, u"Le fichier n'existe pas ou plus à cet endroit."_s);
    EXPECT_EQ(g_album->recentFiles, QStringList{document});
    EXPECT_FALSE(Enabled(Cmd::kRecentFileFirst + 1));
    EXPECT_EQ(frame.Document().m_path, document); // the open document stays
}

} // namespace

namespace {

// The view's read-out reaches the status bar's own part, beside the messages and the zoom.
TEST_F(MainFrameTest, StatusBarShowsThePointersReadout)
{
    CMainFrame& frame = Frame();
    frame.resize(900, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.OpenPath(WritePicture(m_dir, u"photo.png"_s, 400, 300)));
    QCoreApplication::processEvents();
    CChildViewImage& view = frame.ImageView();
    const PageMapping& mapping = view.Mapping();
    const QPoint client(mapping.pageLeft + int(150 * mapping.zoom), mapping.pageTop + int(150 * mapping.zoom));
    QTest::mouseMove(view.viewport(), client);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.StatusBar().Text(CStatusBarCtrl::kReadoutPart).isEmpty(); }));
    const QString readout = frame.StatusBar().Text(CStatusBarCtrl::kReadoutPart);
    EXPECT_TRUE(readout.startsWith(u"x "_s)) << readout.toStdString();
    EXPECT_TRUE(readout.endsWith(u"R 200  V 30  B 30  gris 81"_s)) << readout.toStdString();
    EXPECT_TRUE(frame.StatusBar().Text(1).startsWith(u"Zoom"_s)); // the zoom keeps its part

    frame.Commands().Execute(Cmd::kFileClose);
    EXPECT_EQ(frame.StatusBar().Text(CStatusBarCtrl::kReadoutPart), QString());
}

// The results pane is a setting of the Document page: the View menu opens and closes it, the
// next start shows it as it was left, other pages and the print preview put it away for
// their time; opened from the keyboard, its table takes the keys, and Tab leads there. F9
// opens it if need be and puts the keys in its table, never closing it.
TEST_F(MainFrameTest, ResultsPaneIsRememberedOpenOrClosed)
{
    const int32_t saved = g_album->resultsPaneShown;
    const auto restore = qScopeGuard([saved] { g_album->resultsPaneShown = saved; });
    g_album->resultsPaneShown = 0;
    const QString picture = WritePicture(m_dir, u"photo.png"_s, 400, 300);
    const auto start = [&]() -> CMainFrame& {
        m_frame.reset();
        CMainFrame& frame = Frame();
        frame.resize(1200, 800);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        EXPECT_TRUE(frame.OpenPath(picture));
        return frame;
    };
    CMainFrame* frame = &start();
    QAction* item = frame->Commands().Action(Cmd::kResultsPane);
    EXPECT_EQ(item->text(), u"Volet des résultats\tF9"_s);
    EXPECT_TRUE(frame->menuBar()->actions()[2]->menu()->actions().contains(item));
    EXPECT_FALSE(frame->ResultsPane().isVisible());

    frame->Commands().Execute(Cmd::kResultsPane);
    EXPECT_TRUE(frame->ResultsPane().isVisible());
    EXPECT_EQ(g_album->resultsPaneShown, 1);
    EXPECT_TRUE(frame->Commands().Query(Cmd::kResultsPane).checked);
    EXPECT_EQ(QApplication::focusWidget(), &frame->ResultsPane().Table());
    frame->ImageView().setFocus();
    QTest::keyClick(&frame->ImageView(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &frame->ResultsPane().Table());

    frame->SelectPage(CMainFrame::kLibraryPage);
    EXPECT_FALSE(frame->ResultsPane().isVisible());
    EXPECT_FALSE(frame->Commands().Query(Cmd::kResultsPane).enabled);
    frame->SelectPage(CMainFrame::kDocumentPage);
    EXPECT_TRUE(frame->ResultsPane().isVisible());
    frame->StartPrintPreview();
    EXPECT_FALSE(frame->ResultsPane().isVisible());
    frame->EndPrintPreview();
    EXPECT_TRUE(frame->ResultsPane().isVisible());
    EXPECT_EQ(g_album->resultsPaneShown, 1);

    frame = &start();
    EXPECT_TRUE(frame->ResultsPane().isVisible());
    // Closed by its own button, it stays closed.
    frame->ResultsPane().close();
    EXPECT_EQ(g_album->resultsPaneShown, 0);
    EXPECT_FALSE(frame->Commands().Query(Cmd::kResultsPane).checked);
    frame = &start();
    EXPECT_FALSE(frame->ResultsPane().isVisible());

    for (int press = 0; press < 2; ++press) {
        frame->ImageView().setFocus();
        QTest::keyClick(&frame->ImageView(), Qt::Key_F9);
        EXPECT_TRUE(frame->ResultsPane().isVisible()) << press;
        EXPECT_EQ(QApplication::focusWidget(), &frame->ResultsPane().Table()) << press;
        EXPECT_EQ(g_album->resultsPaneShown, 1) << press;
    }
    EXPECT_TRUE(frame->Commands().Query(Cmd::kResultsPane).checked);
}

} // namespace
