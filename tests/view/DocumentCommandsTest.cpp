#include "ViewTesting.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace ViewTesting;

namespace {

class DocumentCommandsTest : public DocumentTest {
protected:
    // The export test ends with this album flag switched off, so it is switched on again before
    // each test of the fixture.
    DocumentCommandsTest() { g_album->showSaveAsImageWarning = 1; }

    ScriptedPrompts m_prompts;
    CChildViewImage m_view{m_doc};
    // Built on m_view, which must stay declared above it: members are constructed in declaration
    // order and destroyed in reverse.
    DocumentCommands m_files{m_view};
};

TEST_F(DocumentCommandsTest, AnImageOpensUntitledAndModifiedAndSavesAsADocument)
{
    const QString photo = WritePicture(m_dir, u"photo.JPG"_s, 64, 48);
    ASSERT_TRUE(m_files.OpenFile(photo));
    EXPECT_FALSE(m_doc.m_empty);
    EXPECT_TRUE(m_doc.m_modified);
    EXPECT_EQ(m_doc.m_fileName, u"Sans titre"_s);
    EXPECT_EQ(m_view.ZoomCommand(), Cmd::kZoom100);

    // Save asks for a name, proposing "Sans titre"; a name without extension gets the type's.
    m_prompts.AnswerFileDialog(m_dir.filePath(u"slide"_s), 1);
    ASSERT_TRUE(m_files.Save());
    ASSERT_EQ(m_prompts.askedPickers.size(), 1u);
    EXPECT_EQ(m_prompts.askedPickers[0].fileName, u"Sans titre"_s);
    EXPECT_EQ(m_prompts.askedPickers[0].filterParts.size(), 10);
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"slide.zelv"_s)));
    EXPECT_FALSE(m_doc.m_modified);
    EXPECT_EQ(m_doc.m_fileName, u"slide.zelv"_s);
    EXPECT_EQ(m_doc.m_kind, CDoc::kFileDocument);

    // From now on Save writes the file without asking.
    m_doc.m_modified = true;
    ASSERT_TRUE(m_files.Save());
    EXPECT_EQ(m_prompts.askedPickers.size(), 1u);
    EXPECT_FALSE(m_doc.m_modified);
}

TEST_F(DocumentCommandsTest, TheUnsavedChangesPromptDecidesWhetherToGoOn)
{
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"a.png"_s, 20, 10)));
    m_prompts.AnswerTaskDialog(kIdCancel);
    EXPECT_FALSE(m_files.OpenFile(WritePicture(m_dir, u"b.png"_s, 30, 10)));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    const TaskDialog& asked = m_prompts.askedDialogs[0];
    EXPECT_EQ(asked.mainInstruction, u"Voulez-vous enregistrer les modifications apportées à Sans titre ?"_s);
    ASSERT_EQ(asked.commandButtons.size(), 3u);
    EXPECT_EQ(asked.commandButtons[0].text, u"Enregistrer"_s);
    EXPECT_EQ(asked.commandButtons[1].text, u"Ne pas enregistrer"_s);
    EXPECT_EQ(asked.commandButtons[2].text, u"Annuler"_s);
    EXPECT_EQ(asked.defaultButton, kIdYes);
    EXPECT_TRUE(asked.cancellable);
    EXPECT_EQ(m_doc.m_width, 220); // the first image stays

    // Save, then its name is cancelled: the action stops too.
    m_prompts.AnswerTaskDialog(kIdYes);
    m_prompts.CancelFileDialog();
    EXPECT_FALSE(m_files.PromptSaveChanges());

    m_prompts.AnswerTaskDialog(kIdNo);
    EXPECT_TRUE(m_files.OpenFile(m_dir.filePath(u"b.png"_s)));
    EXPECT_EQ(m_doc.m_width, 230);

    // An unmodified document goes on without asking.
    m_doc.m_modified = false;
    const size_t asked2 = m_prompts.askedDialogs.size();
    EXPECT_TRUE(m_files.PromptSaveChanges());
    EXPECT_EQ(m_prompts.askedDialogs.size(), asked2);
}

// The new file is read before it replaces anything: "Don't save" and then a file that
// cannot be read leaves the open document as it was.
TEST_F(DocumentCommandsTest, AFailedOpenKeepsTheModifiedDocumentAtItsZoom)
{
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"a.png"_s, 20, 10)));
    m_doc.AddShape(std::make_unique<CComment>());
    m_view.OnCommand(Cmd::kZoom200);
    const CMyImage* image = m_doc.CurrentImage();
    QFile damaged(m_dir.filePath(u"damaged.png"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x89PNG\r\n\x1a\n not really");
    damaged.close();

    for (const QString& path : {damaged.fileName(), m_dir.filePath(u"missing.zelv"_s)}) {
        m_prompts.AnswerTaskDialog(kIdNo); // don't save
        EXPECT_FALSE(m_files.OpenFile(path));
        EXPECT_FALSE(m_doc.m_empty);
        EXPECT_TRUE(m_doc.m_modified);
        EXPECT_EQ(m_doc.CurrentImage(), image);
        EXPECT_EQ(m_doc.m_shapes.size(), 1u);
        EXPECT_EQ(m_view.ZoomCommand(), Cmd::kZoom200);
        EXPECT_EQ(m_prompts.askedDialogs.back().icon, PromptIcon::Error) << path.toStdString();
    }
}

TEST_F(DocumentCommandsTest, MeasurementsExportNeedsAScaleAndAMeasureAndWritesTheChosenFile)
{
    const auto enabled = [this] {
        CmdUI ui{Cmd::kExportMeasurements};
        EXPECT_TRUE(m_files.OnUpdateCommand(ui));
        return ui.enabled;
    };
    EXPECT_FALSE(enabled());
    const QString picture = WritePicture(m_dir, u"cells.png"_s, 64, 48);
    const QDateTime taken = QDateTime::fromString(u"2026-03-14T09:26:53Z"_s, Qt::ISODate);
    ASSERT_TRUE(TestSupport::SetWrittenTime(picture, taken));
    ASSERT_TRUE(m_files.OpenFile(picture));
    auto ruler = std::make_unique<CRuler>();
    ruler->SetPoints({110, 110}, {140, 110});
    CRuler* rulerOnPage = ruler.get();
    m_doc.AddShape(std::move(ruler));
    EXPECT_FALSE(enabled()); // a distance without a scale
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({110, 120}, {120, 120});
    scale->size = 2;
    scale->unit = u"mm"_s;
    m_doc.AddShape(std::move(scale));
    EXPECT_TRUE(enabled());
    m_doc.RemoveShape(rulerOnPage);
    EXPECT_FALSE(enabled()); // a scale alone
    m_doc.AddShape(rulerOnPage);
    ASSERT_TRUE(enabled());

    // The counter groups' names are the program's settings.
    auto dot = std::make_unique<CCounter>();
    dot->CenterOn({130, 130});
    m_doc.AddShape(std::move(dot));
    const CounterGroupNames names = g_album->counterGroupNames;
    const auto restore = qScopeGuard([names] { g_album->counterGroupNames = names; });
    g_album->counterGroupNames[0] = u"noyaux"_s;

    // A name typed without extension gets ".csv"; the document stays as it was.
    m_doc.m_modified = false;
    m_prompts.AnswerFileDialog(m_dir.filePath(u"results"_s));
    ASSERT_TRUE(m_files.OnCommand(Cmd::kExportMeasurements));
    ASSERT_EQ(m_prompts.askedPickers.size(), 1u);
    const FileDialog& picker = m_prompts.askedPickers[0];
    EXPECT_EQ(picker.mode, FileDialog::Mode::Save);
    EXPECT_EQ(picker.title, u"Exporter les mesures"_s);
    EXPECT_EQ(picker.filterParts, (QStringList{u"CSV"_s, u"*.csv"_s}));
    EXPECT_EQ(picker.fileName, u"Sans titre"_s);
    EXPECT_TRUE(picker.overwritePrompt);
    // The picture the document was opened from gives its context.
    EXPECT_EQ(TestSupport::CsvWithoutDates(QString::fromUtf8(TestSupport::ReadAll(m_dir.filePath(u"results.csv"_s))),
                                           taken),
              u"n,kind,value,unit,percent,group,text,perimeter,length,file,width,height,scale,pixels_per_unit,"
              "group_name,date\r\n1,distance,6,mm,,,6 mm,,6,cells.png,64,48,4×,5,,DATE\r\n"
              "2,count,1,,100,1,'= 1,,,cells.png,64,48,4×,5,noyaux,DATE\r\n"_s);
    EXPECT_FALSE(m_doc.m_modified);

    m_prompts.AnswerFileDialog(m_dir.filePath(u"gone/results.csv"_s));
    EXPECT_FALSE(m_files.ExportMeasurements());
    EXPECT_EQ(m_prompts.askedDialogs.back().mainInstruction, u"Impossible d'enregistrer le fichier results.csv"_s);
}

TEST_F(DocumentCommandsTest, FailuresNameTheFile)
{
    QFile broken(m_dir.filePath(u"broken.zelv"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Zelvio><image N=\"99999\"/></Zelvio>");
    broken.close();
    EXPECT_FALSE(m_files.OpenFile(broken.fileName()));
    EXPECT_TRUE(m_doc.m_empty);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'ouvrir le fichier broken.zelv"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].icon, PromptIcon::Error);

    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"c.png"_s, 20, 10)));
    m_prompts.AnswerFileDialog(m_dir.filePath(u"missing-folder/c.zelv"_s), 1);
    EXPECT_FALSE(m_files.SaveAs());
    EXPECT_EQ(m_prompts.askedDialogs.back().mainInstruction, u"Impossible d'enregistrer le fichier c.zelv"_s);
    EXPECT_TRUE(m_doc.m_modified);
}

TEST_F(DocumentCommandsTest, ExportsWarnAndCopyThePageWithoutTouchingTheDocument)
{
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"d.png"_s, 64, 48)));
    const QString jpeg = m_dir.filePath(u"d.jpg"_s);

    // "No" with "don't show again" ticked writes nothing but switches the warning off.
    g_album->modified = 0;
    m_prompts.AnswerFileDialog(jpeg, 3);
    m_prompts.AnswerTaskDialog(kIdNo, true);
    EXPECT_FALSE(m_files.SaveAs());
    const TaskDialog& warning = m_prompts.askedDialogs.back();
    EXPECT_EQ(warning.mainInstruction, u"Les graphiques et le texte d'une image JPEG ne peuvent pas être modifiés"_s);
    EXPECT_EQ(warning.content, u"Voulez-vous continuer ?"_s);
    EXPECT_EQ(warning.verificationText, u"Ne plus afficher ce message"_s);
    EXPECT_EQ(warning.icon, PromptIcon::Warning);
    EXPECT_FALSE(QFileInfo::exists(jpeg));
    EXPECT_EQ(g_album->showSaveAsImageWarning, 0);
    EXPECT_EQ(g_album->modified, 1);

    // Without the warning the page is written: image, margins, no change to the document.
    const size_t asked = m_prompts.askedDialogs.size();
    for (const auto& [name, filter] : {std::pair{u"d.bmp"_s, 2}, {u"d.jpg"_s, 3}, {u"d.png"_s, 4}, {u"d.tif"_s, 5}}) {
        m_prompts.AnswerFileDialog(m_dir.filePath(name), filter);
        EXPECT_TRUE(m_files.SaveAs()) << name.toStdString();
        EXPECT_EQ(QImageReader(m_dir.filePath(name)).size(), QSize(264, 348)) << name.toStdString();
    }
    EXPECT_EQ(m_prompts.askedDialogs.size(), asked);
    EXPECT_TRUE(m_doc.m_modified);
    EXPECT_EQ(m_doc.m_fileName, u"Sans titre"_s);
}

TEST_F(DocumentCommandsTest, PrintsOnePageScaledFromTheTopLeft)
{
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"e.png"_s, 640, 480))); // page 840 x 780
    // A 1680 x 3000 area: scaled by 2, anchored at the top-left, not centred.
    QImage sheet(1680, 3000, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    {
        QPainter painter(&sheet);
        m_files.PrintPage(painter, sheet.width(), sheet.height());
    }
    EXPECT_EQ(sheet.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(2 * 100 + 4, 2 * 100 + 4), qRgb(40, 160, 90));
    EXPECT_EQ(sheet.pixel(1679, 2 * 780 - 2), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(10, 2 * 780 + 2), qRgb(0, 0, 0));
}

// The View menu's scale bar is a setting: once on, print and exports show it in the chosen
// corner, and the document holds nothing more.
TEST_F(DocumentCommandsTest, TheScaleBarSettingShowsInPrintAndExports)
{
    const auto saved = std::pair{g_album->scaleBarShown, g_album->scaleBarCorner};
    const auto restore = qScopeGuard([saved] { std::tie(g_album->scaleBarShown, g_album->scaleBarCorner) = saved; });
    g_album->scaleBarShown = 0;
    g_album->scaleBarCorner = 3;
    g_album->showSaveAsImageWarning = 0; // the fixture puts it back on
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"f.png"_s, 640, 480)));
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({110, 300}, {210, 300}); // 100 px per mm: a 1 mm bar on a 640 px picture
    scale->size = 1;
    scale->unit = u"mm"_s;
    m_doc.AddShape(std::move(scale));
    m_doc.RefreshMeasurements();
    const size_t shapes = m_doc.m_shapes.size();

    const auto state = [this](int id) {
        CmdUI ui{id};
        EXPECT_TRUE(m_files.OnUpdateCommand(ui));
        return std::pair{ui.enabled, ui.checked};
    };
    const auto printed = [this](QPoint at) {
        QImage sheet(840, 780, QImage::Format_RGB32);
        QPainter painter(&sheet);
        m_files.PrintPage(painter, sheet.width(), sheet.height());
        return sheet.pixel(at);
    };
    const auto exported = [this](QPoint at) {
        const QString png = m_dir.filePath(u"f-page.png"_s);
        m_prompts.AnswerFileDialog(png, 4);
        EXPECT_TRUE(m_files.SaveAs());
        return QImage(png).pixel(at);
    };
    const QPoint bottomRight(677, 565); // the bar's middle, 13 px in from the picture's corner (740, 580)
    const QPoint topLeft(163, 115);
    const QRgb picture = qRgb(40, 160, 90);
    EXPECT_EQ(state(Cmd::kScaleBar), std::pair(true, false));
    EXPECT_EQ(printed(bottomRight), picture);

    g_album->modified = 0;
    ASSERT_TRUE(m_files.OnCommand(Cmd::kScaleBar));
    EXPECT_EQ(g_album->modified, 1);
    EXPECT_EQ(state(Cmd::kScaleBar), std::pair(true, true));
    EXPECT_EQ(state(Cmd::kScaleBarBottomRight), std::pair(true, true));
    EXPECT_EQ(state(Cmd::kScaleBarTopLeft), std::pair(true, false));
    EXPECT_EQ(printed(bottomRight), qRgb(255, 255, 255));
    EXPECT_EQ(exported(bottomRight), qRgb(255, 255, 255));
    EXPECT_EQ(exported(topLeft), picture);

    // A corner chosen moves the bar there.
    ASSERT_TRUE(m_files.OnCommand(Cmd::kScaleBarTopLeft));
    EXPECT_EQ(g_album->scaleBarCorner, 0);
    EXPECT_EQ(printed(topLeft), qRgb(255, 255, 255));
    EXPECT_EQ(exported(bottomRight), picture);

    ASSERT_TRUE(m_files.OnCommand(Cmd::kScaleBar));
    EXPECT_EQ(state(Cmd::kScaleBarTopLeft), std::pair(true, false));
    EXPECT_EQ(exported(topLeft), picture);
    EXPECT_EQ(m_doc.m_shapes.size(), shapes);
}

// With a printer, the print dialog decides: a cancelled dialog prints nothing.
TEST_F(DocumentCommandsTest, APrinterPrintsOnlyWhatItsDialogConfirms)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has no printer";
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"e.png"_s, 64, 48)));
    const QString pdf = m_dir.filePath(u"page.pdf"_s);
    m_files.Printer().setOutputFormat(QPrinter::PdfFormat);
    m_files.Printer().setOutputFileName(pdf);
    m_files.OnCommand(Cmd::kFilePrint);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    m_prompts.AnswerPrintDialog(true);
    m_files.OnCommand(Cmd::kFilePrint);
    EXPECT_EQ(m_prompts.askedPrintDialogs, 2);
    EXPECT_TRUE(TestSupport::ReadAll(pdf).startsWith("%PDF"));
}

// Text keeps its size on the page whatever the printer's resolution: a text box printed
// twice as large on a 1200 dpi sheet covers twice the width it covers on a 96 dpi one.
TEST_F(DocumentCommandsTest, PrintedTextKeepsItsProportionsAtAnyResolution)
{
    ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"f.png"_s, 300, 100, Qt::white))); // page 500 x 400
    auto box = std::make_unique<CComment>();
    box->SetPoints(QPoint(110, 110), QPoint(390, 190));
    box->text = u"MMMM WWWW"_s;
    box->completed = 1;
    ASSERT_TRUE(m_doc.AddShape(std::move(box)));
    auto inkWidth = [&](int scale, int dpi) {
        QImage sheet(500 * scale, 400 * scale, QImage::Format_RGB32);
        sheet.setDotsPerMeterX(qRound(dpi / 0.0254));
        sheet.setDotsPerMeterY(qRound(dpi / 0.0254));
        sheet.fill(Qt::white);
        {
            QPainter painter(&sheet);
            m_files.PrintPage(painter, sheet.width(), sheet.height());
        }
        int left = sheet.width(), right = -1;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    const int screen = inkWidth(1, 96);
    const int printer = inkWidth(2, 1200);
    ASSERT_GT(screen, 40);
    EXPECT_NEAR(double(printer) / screen, 2.0, 0.15) << screen << " / " << printer;
}

} // namespace
