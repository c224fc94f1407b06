#pragma once
#include "document/ScaleBar.h"
#include "widgets/CommandLayer.h"

#include <QObject>
#include <QString>
#include <memory>

class CChildViewImage;
class CDoc;
class QPainter;
class QPrinter;

// What the settings ask to draw over the page: the scale bar in its corner, or nothing.
PageOverlay ChosenPageOverlay();

// The document's file commands beside its view: open, save, save as and export,
// copy, print and print preview, create from the clipboard, the unsaved-changes
// prompt that comes before anything replaces the document, and the choice of the scale
// bar those pictures show.
class DocumentCommands : public QObject, public CommandTarget {
    Q_OBJECT
public:
    // The commands act on the document the view shows.
    explicit DocumentCommands(CChildViewImage& view, QObject* parent = nullptr);
    ~DocumentCommands() override;

    // Opens an image or a document file, after the unsaved-changes prompt.
    bool OpenFile(const QString& path);
    // Saves under the document's own name, or asks for one (plain images, legacy
    // and untitled documents).
    bool Save();
    bool SaveAs();
    // The measurements as a CSV file named through the file picker.
    bool ExportMeasurements();
    // The page as a 24-bit bitmap on the clipboard.
    void CopyDocument();
    // A new document from the picture on the clipboard, after the unsaved-changes prompt;
    // false when the user stopped at the prompt.
    bool CreateFromClipboard();
    // Prints through the print dialog; without any printer, into a PDF file the user
    // names through the file picker.
    void Print();
    // The page as a PDF file named through the file picker; false when cancelled or
    // when the file could not be written (said, with the file and the cause).
    bool PrintToPdf();
    // Draws the page fitted into width x height device pixels from the top-left.
    void PrintPage(QPainter& painter, int width, int height) const;
    // Asks whether to save a modified document first; false when the action is to stop.
    bool PromptSaveChanges();

    // The printer of print, preview and print set-up; made on first use.
    QPrinter& Printer();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

Q_SIGNALS:
    // Print preview was asked for; the window shows it.
    void PreviewRequested();

private:
    // Writes the document file under path and takes that name; the error names the file.
    bool WriteDocument(const QString& path);

    CChildViewImage& m_view;
    CDoc& m_doc;
    std::unique_ptr<QPrinter> m_printer;
};
