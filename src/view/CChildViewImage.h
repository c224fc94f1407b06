#pragma once
#include "frame/CommandLayer.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QString>
#include <array>
#include <memory>

class CMyImage;
class Graphics;
class QMenu;
class QPainter;
class QPrinter;

// The Document page's view of the document: the page centred when it is smaller
// than the window, scroll bars when it is larger, zoom from 10 % to 400 %, and the
// file commands of the document (open, save, export, copy, print).
class CChildViewImage : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT
public:
    static constexpr std::array<int, 7> kZoomPresets = {25, 50, 75, 100, 200, 300, 400};
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;
    static constexpr int kLineScroll = 32; // pixels per arrow key, scroll arrow or wheel line

    explicit CChildViewImage(QWidget* parent = nullptr);
    ~CChildViewImage() override;

    // Clears the document and puts the view back to its start state; the scroll
    // positions are kept until the next layout clamps them.
    void Reset();
    // Zoom for "fit", page size, scroll bars and page origin.
    void UpdateLayout();
    // Changes the zoom by steps tenths.
    void ZoomBy(int steps);
    // Zooms by steps tenths keeping the page point under the client point.
    void ZoomAt(QPoint page, QPoint client, int steps);
    QPoint ClientToPage(QPoint client) const;

    // Opens an image or a document file, after the unsaved-changes prompt.
    bool OpenFile(const QString& path);
    // Saves under the document's own name, or asks for one (plain images, legacy
    // and untitled documents).
    bool Save();
    bool SaveAs();
    // The page as a 24-bit bitmap on the clipboard.
    void CopyDocument();
    void Print();
    // Draws the page fitted into width x height device pixels from the top-left.
    void PrintPage(QPainter& painter, int width, int height) const;
    // Asks whether to save a modified document first; false when the action is to stop.
    bool PromptSaveChanges();

    // The printer of print, preview and print set-up; made on first use.
    QPrinter& Printer();
    // The commands of the context menu come from the window's command layer.
    void SetCommandLayer(CommandLayer* commands) { m_commands = commands; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    int m_zoomCommand = -1;
    double m_zoom = 1.0;
    int m_clientWidth = 0, m_clientHeight = 0;
    int m_scrollX = 0, m_scrollY = 0;
    int m_pageLeft = 0, m_pageTop = 0;
    int m_pageWidth = 0, m_pageHeight = 0;

    // Editing state the tools start from.
    int m_tool = 0;
    QString m_fontName;
    int m_fontSize = 0;
    bool m_fontBold = false, m_fontItalic = false, m_fontUnderline = false;
    unsigned m_drawColor = 0, m_measureColor = 0;
    int m_lineWidth = 1;

Q_SIGNALS:
    // The zoom or the layout changed: the window's zoom read-out follows.
    void ZoomChanged();
    // The document was cleared, opened or saved: the window's title follows.
    void TitleChanged();
    // Print preview was asked for; the window shows it.
    void PreviewRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetZoomCommand(int command);
    // Where a page smaller than the window starts, to centre it; 0 on a larger axis.
    QPoint CentringOffset() const;
    void UpdateOrigin();
    void ScrollTo(Qt::Orientation orientation, int position);
    void Repaint();
    void Undo(bool redo);
    // Writes the document file under path and takes that name; the error names the file.
    bool WriteDocument(const QString& path);
    void DrawPageImage(Graphics& graphics, const CMyImage& image);

    bool m_inLayout = false;
    int m_wheelRemainder = 0;
    std::unique_ptr<QPrinter> m_printer;
    CommandLayer* m_commands = nullptr;
    std::unique_ptr<QMenu> m_contextMenu;

    // Copies of the image drawn in its place: smoothly reduced below 100 %, upright
    // from 100 % up; remade when the image or the zoom changes.
    struct PictureCopy {
        uint64_t serial = 0;
        QSize size;
        QImage picture;
    };
    PictureCopy m_reduced;
    PictureCopy m_upright;
};
