#include "view/DocumentCommands.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "document/DocumentFiles.h"
#include "document/FileProblems.h"
#include "document/MeasurementsCsv.h"
#include "document/PickerFolders.h"
#include "pixels/DibImage.h"
#include "platform/DibClipboard.h"
#include "platform/Graphics.h"
#include "platform/WaitCursor.h"
#include "prompts/Prompts.h"
#include "view/CChildViewImage.h"

#include <QBuffer>
#include <algorithm>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {

// Save As types by filter index, 1 being the document itself; the others are exports
// whose encoder the extension names.
constexpr const char* kSaveExtensions[] = {"zelv", "bmp", "jpg", "png", "tif"};

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

void ShowCannotSave(const QString& path)
{
    ShowErrorMessage(FormatText(UiString(Str::CannotSaveFile), {FileNameOf(path)}), WhyCannotSave(path));
}

// The export warning for the Save As type filterIndex (2 BMP to 5 TIFF); true when the
// user goes on. "Don't show again" turns it off.
bool ConfirmExport(int filterIndex)
{
    // Read at filterIndex - 2, so BMP (2) takes entry 0 and TIFF (5) entry 3. Type 1 has no entry:
    // SaveAs must branch off to WriteDocument before it calls this.
    static constexpr Str::Slot kWarnings[] = {Str::BmpNotEditable, Str::JpegNotEditable, Str::PngNotEditable,
                                              Str::TiffNotEditable};
    if (g_album->showSaveAsImageWarning == 0)
        return true;
    TaskDialog dialog;
    dialog.mainInstruction = UiString(kWarnings[filterIndex - 2]);
    dialog.content = UiString(Str::ContinueQuestion);
    dialog.icon = PromptIcon::Warning;
    dialog.commonButtons = kButtonYes | kButtonNo;
    dialog.verificationText = UiString(Str::DontShowAgain);
    dialog.cancellable = true;
    const TaskDialogAnswer answer = CurrentPrompts().ShowTaskDialog(dialog);
    // The tick counts whichever button was pressed, so a No with it ticked also silences later
    // exports. The album is marked modified only when the setting really changes.
    const int32_t show = answer.verificationChecked ? 0 : 1;
    if (show != g_album->showSaveAsImageWarning) {
        g_album->showSaveAsImageWarning = show;
        g_album->modified = 1;
    }
    // A dialog that was not shown counts as a refusal, so nothing is written.
    return answer.shown && answer.result == kIdYes;
}

} // namespace

DocumentCommands::DocumentCommands(CChildViewImage& view, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_doc(view.Document())
{
}

DocumentCommands::~DocumentCommands() = default;

bool DocumentCommands::PromptSaveChanges()
{
    if (m_doc.m_empty || !m_doc.m_modified)
        return true;
    TaskDialog dialog;
    dialog.mainInstruction = FormatText(UiString(Str::SaveChangesQuestion), {m_doc.m_fileName});
    dialog.commandButtons = {
        {kIdYes, UiString(Str::Save)}, {kIdNo, UiString(Str::DontSave)}, {kIdCancel, UiString(Str::Cancel)}};
    dialog.defaultButton = kIdYes;
    dialog.cancellable = true;
    const TaskDialogAnswer answer = CurrentPrompts().ShowTaskDialog(dialog);
    if (!answer.shown)
        return true;
    switch (answer.result) {
    case kIdYes: return Save();
    case kIdNo: return true;
    default: return false;
    }
}

bool DocumentCommands::OpenFile(const QString& path)
{
    if (!PromptSaveChanges())
        return false;
    // Read into a document of its own: a file that cannot be read leaves the open one
    // as it was, modified or not, at its zoom.
    CDoc opened;
    if (!WithWaitCursor([&] { return OpenIntoDocument(opened, path); })) {
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {FileNameOf(path)}), WhyCannotOpen(path));
        return false;
    }
    const CDoc::ChangeScope scope(m_doc);
    m_view.Reset();
    m_doc.TakeOver(opened);
    m_view.SetZoomCommand(Cmd::kZoom100);
    return true;
}

bool DocumentCommands::Save()
{
    if (m_doc.m_empty || m_doc.m_kind != CDoc::kFileDocument)
        return SaveAs();
    return WriteDocument(m_doc.m_path);
}

bool DocumentCommands::WriteDocument(const QString& path)
{
    if (!WithWaitCursor([&] { return m_doc.Write(path); })) {
        ShowCannotSave(path);
        return false;
    }
    const CDoc::ChangeScope scope(m_doc);
    m_doc.SetPath(path);
    m_doc.SetModified(false);
    return true;
}

bool DocumentCommands::SaveAs()
{
    FileDialog picker;
    picker.mode = FileDialog::Mode::Save;
    picker.filterParts = UiStringList(Str::SaveAsFilter);
    picker.filterIndex = 1;
    picker.fileName = QFileInfo(m_doc.m_fileName).completeBaseName();
    picker.overwritePrompt = true;
    picker.directory = PickerStartFolder(PickerKind::Save, m_doc.m_path);
    const FileDialogAnswer answer = CurrentPrompts().ShowFileDialog(picker);
    if (!answer.accepted || answer.filterIndex < 1 || answer.filterIndex > int(std::size(kSaveExtensions)))
        return false;
    RememberPickerFolder(PickerKind::Save, answer.path);
    const QString extension = QLatin1String(kSaveExtensions[answer.filterIndex - 1]);
    // A name typed without extension takes the chosen type's, so the file opens again.
    QString path = answer.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;

    if (answer.filterIndex == 1)
        return WriteDocument(path);
    if (!ConfirmExport(answer.filterIndex))
        return false;
    // An export is a copy: the document keeps its name and its unsaved state.
    const QString mimeType = ExportMimeTypeForPath(QStringLiteral("page.") + extension);
    if (!WithWaitCursor([&] { return ExportPage(m_doc, path, mimeType, ChosenPageOverlay()); })) {
        ShowCannotSave(path);
        return false;
    }
    return true;
}

PageOverlay ChosenPageOverlay()
{
    PageOverlay overlay;
    if (g_album->scaleBarShown)
        overlay.scaleBar = ScaleBarCorner(std::clamp(g_album->scaleBarCorner, 0, 3));
    return overlay;
}

namespace {

// Where to save one kind of file of the document (its measurements, its page as PDF),
// under the document's name; empty when the user cancelled.
QString AskWhereToSave(const CDoc& doc, int titleSlot, const QString& kind, const QString& extension,
                       const QString& directory = QString())
{
    FileDialog picker;
    picker.mode = FileDialog::Mode::Save;
    picker.title = UiString(titleSlot);
    picker.filterParts = {kind, QStringLiteral("*.") + extension};
    picker.fileName = QFileInfo(doc.m_fileName).completeBaseName();
    picker.defaultExtension = extension;
    picker.overwritePrompt = true;
    picker.directory = directory;
    return AskSavePath(picker, extension);
}

} // namespace

bool DocumentCommands::ExportMeasurements()
{
    const QString path = AskWhereToSave(m_doc, Str::ExportMeasurementsTitle, QStringLiteral("CSV"), QStringLiteral("csv"));
    if (path.isEmpty())
        return false;
    if (!WriteMeasurementsCsv(m_doc, g_album->counterGroupNames, path)) {
        ShowCannotSave(path);
        return false;
    }
    return true;
}

void DocumentCommands::CopyDocument()
{
    WaitCursor wait;
    CMyImage page;
    if (!m_doc.RenderToImage(page, ChosenPageOverlay()))
        return;
    const QByteArrayView packed(page.PackedData(), page.PackedBytes());
    PutPackedDibOnClipboard(packed, DibToImage(page.Header(), page.Bits()));
}

bool DocumentCommands::CreateFromClipboard()
{
    if (!PromptSaveChanges())
        return false;
    m_view.Reset();
    {
        WaitCursor wait;
        auto image = std::make_unique<CMyImage>();
        // Our own copies come as a BMP file with the exact bitmap; other programs'
        // images as pictures, taken in as the loader takes decoded files.
        const QByteArray dib = ClipboardBmpDib();
        const bool copied = (!dib.isEmpty() && image->CopyFrom(dib.constData(), size_t(dib.size())))
                            || image->LoadFromPicture(ClipboardImage());
        const CDoc::ChangeScope scope(m_doc);
        if (copied && m_doc.PushImage(std::move(image)))
            m_doc.MarkLoaded(true);
    }
    m_view.SetZoomCommand(Cmd::kZoom100);
    return true;
}

QPrinter& DocumentCommands::Printer()
{
    // The same object is handed out for the life of this class, so settings made on it are still
    // there at the next print or preview.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void DocumentCommands::Print()
{
    // Without any printer Qt's print dialog has nothing to print on, and the PDF file it
    // falls back to has no name: the page goes to a PDF file the user names instead.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        PrintToPdf();
        return;
    }
    QPrinter& printer = Printer();
    if (!CurrentPrompts().ShowPrintDialog(printer))
        return;
    printer.setDocName(m_doc.m_title);
    const bool printed = WithWaitCursor([&] {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        PrintPage(painter, printer.width(), printer.height());
        return painter.end();
    });
    if (!printed) {
        const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
        ShowErrorMessage(FormatText(UiString(Str::CannotPrint), {m_doc.m_title}),
                         toFile ? FormatText(UiString(Str::CannotWriteFile), {FileNameOf(printer.outputFileName())})
                                : FormatText(UiString(Str::PrinterRefused), {printer.printerName()}));
    }
}

bool DocumentCommands::PrintToPdf()
{
    const QString path = AskWhereToSave(m_doc, Str::PrintToPdf, QStringLiteral("PDF"), QStringLiteral("pdf"),
                                        PickerStartFolder(PickerKind::Save, m_doc.m_path));
    if (path.isEmpty())
        return false;
    RememberPickerFolder(PickerKind::Save, path);

    // The page set-up of the printer (paper, orientation, margins) holds for the file too.
    // The file is replaced only by a whole document.
    QSaveFile file(path);
    const bool written = WithWaitCursor([&] {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            writer.setPageLayout(Printer().pageLayout());
            writer.setResolution(Printer().resolution());
            writer.setTitle(m_doc.m_title);
            writer.setCreator(UiString(Str::ProductName));
            QPainter painter;
            if (!painter.begin(&writer))
                return false;
            PrintPage(painter, writer.width(), writer.height());
            if (!painter.end())
                return false;
        }
        return file.open(QIODevice::WriteOnly) && file.write(pdf.data()) == pdf.size() && file.commit();
    });
    if (written)
        return true;
    QString cause = WhyCannotSave(path);
    if (cause.isEmpty())
        cause = file.errorString();
    ShowErrorMessage(FormatText(UiString(Str::CannotPrint), {m_doc.m_title}),
                     FormatText(UiString(Str::CannotWriteFile), {FileNameOf(path)}) + u' ' + cause);
    return false;
}

void DocumentCommands::PrintPage(QPainter& painter, int width, int height) const
{
    if (m_doc.m_width <= 0 || m_doc.m_height <= 0)
        return;
    const double scale = std::min(double(width) / m_doc.m_width, double(height) / m_doc.m_height);
    Graphics graphics(painter);
    graphics.Save();
    graphics.SetPageScale(float(scale));
    m_doc.Render(graphics, true, {}, ChosenPageOverlay());
    graphics.Restore();
}

bool DocumentCommands::OnCommand(int id)
{
    switch (id) {
    case Cmd::kFileSave: Save(); return true;
    case Cmd::kFileSaveAs: SaveAs(); return true;
    case Cmd::kExportMeasurements: ExportMeasurements(); return true;
    case Cmd::kCopyDocument: CopyDocument(); return true;
    case Cmd::kFilePrint: Print(); return true;
    case Cmd::kFilePrintPreview: Q_EMIT PreviewRequested(); return true;
    case Cmd::kScaleBar:
        g_album->scaleBarShown = !g_album->scaleBarShown;
        g_album->modified = 1;
        m_view.update();
        return true;
    case Cmd::kScaleBarTopLeft:
    case Cmd::kScaleBarTopRight:
    case Cmd::kScaleBarBottomLeft:
    case Cmd::kScaleBarBottomRight:
        // Choosing a corner is asking for the bar there.
        g_album->scaleBarCorner = id - Cmd::kScaleBarTopLeft;
        g_album->scaleBarShown = 1;
        g_album->modified = 1;
        m_view.update();
        return true;
    default: return false;
    }
}

bool DocumentCommands::OnUpdateCommand(CmdUI& ui)
{
    switch (ui.id) {
    case Cmd::kFileSave:
    case Cmd::kFileSaveAs:
    case Cmd::kCopyDocument:
    case Cmd::kFilePrint:
    case Cmd::kFilePrintPreview:
        ui.Enable(!m_doc.m_empty);
        return true;
    case Cmd::kExportMeasurements:
        ui.Enable(!m_doc.m_empty && HasExportableMeasurements(m_doc));
        return true;
    // A setting more than a command: open to change without a document.
    case Cmd::kScaleBar:
        ui.Enable(true);
        ui.SetCheck(g_album->scaleBarShown != 0);
        return true;
    case Cmd::kScaleBarTopLeft:
    case Cmd::kScaleBarTopRight:
    case Cmd::kScaleBarBottomLeft:
    case Cmd::kScaleBarBottomRight:
        ui.Enable(true);
        ui.SetRadio(g_album->scaleBarShown && std::clamp(g_album->scaleBarCorner, 0, 3) == ui.id - Cmd::kScaleBarTopLeft);
        return true;
    default:
        return false;
    }
}
