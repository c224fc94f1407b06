#pragma once
#include "document/DocEvents.h"
#include "frame/CommandLayer.h"
#include "view/PageMapping.h"
#include "view/ViewTool.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QString>
#include <array>
#include <memory>

class CMyImage;
class Graphics;
class QMenu;

// The Document page's view of the document: the page centred when it is smaller
// than the window, scroll bars when it is larger, zoom from 10 % to 400 %, the
// mouse handed to the editing tool in page coordinates, undo and redo. It repaints
// whenever the document announces a change to what it shows.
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
    // The client area the page is laid out in, as the window reports it.
    void SetClientSize(int width, int height);
    // A zoom preset or fit (Cmd::kZoom25 .. Cmd::kZoomFit).
    void SetZoomCommand(int command);
    // Changes the zoom by steps tenths.
    void ZoomBy(int steps);
    // Zooms by steps tenths keeping the page point under the client point.
    void ZoomAt(QPoint page, QPoint client, int steps);
    QPoint ClientToPage(QPoint client) const { return m_mapping.ClientToPage(client); }

    const PageMapping& Mapping() const { return m_mapping; }
    // The checked zoom command, -1 for a zoom between the presets.
    int ZoomCommand() const { return m_zoomCommand; }
    ViewTool& Tool() const { return *m_activeTool; }

    void Undo();
    void Redo();

    // The commands of the context menu come from the window's command layer.
    void SetCommandLayer(CommandLayer* commands) { m_commands = commands; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnDocumentChanged(DocChanges what);
    void ScrollTo(Qt::Orientation orientation, int position);
    void DrawPageImage(Graphics& graphics, const CMyImage& image);
    QPoint EventPage(const QMouseEvent& event) const;

    PageMapping m_mapping;
    int m_zoomCommand = -1;
    bool m_inLayout = false;
    int m_wheelRemainder = 0;
    CommandLayer* m_commands = nullptr;
    std::unique_ptr<QMenu> m_contextMenu;
    std::unique_ptr<ViewTool> m_activeTool;
    int m_cursorIndex = 0; // the arrow, the window's own cursor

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
