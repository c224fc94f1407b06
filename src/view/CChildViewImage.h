#pragma once
#include "document/DocEvents.h"
#include "widgets/CommandLayer.h"
#include "document/EffectParams.h"
#include "pixels/ImagePyramid.h"
#include "platform/RasterCache.h"
#include "view/CorrectionPreview.h"
#include "view/PageMapping.h"
#include "view/ToolContext.h"
#include "view/ViewTool.h"

#include <QAbstractScrollArea>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class CCommand;
class CDoc;
class CMyImage;
class CPolygon;
class CScale;
class CShape;
class Graphics;
class QMenu;
class QPainter;
class ShapeEditor;

// The Document page's view of the document: the page centred when it is smaller
// than the window, scroll bars when it is larger, zoom from 10 % to 400 %, the
// mouse handed to the editing tool in page coordinates, undo and redo. It repaints
// whenever the document announces a change to what it shows. It is its tools' context:
// they see it through that alone.
class CChildViewImage : public QAbstractScrollArea, public CommandTarget, private ToolContext {
    Q_OBJECT
public:
    static constexpr std::array<int, 7> kZoomPresets = {25, 50, 75, 100, 200, 300, 400};
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;
    static constexpr int kLineScroll = 32; // pixels per arrow key, scroll arrow or wheel line

    // The view shows and edits doc, which outlives it.
    CChildViewImage(CDoc& doc, QWidget* parent = nullptr);
    ~CChildViewImage() override;

    CDoc& Document() const override { return m_doc; }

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
    void ZoomAt(QPoint page, QPoint client, int steps) override;
    QPoint ClientToPage(QPoint client) const { return m_mapping.ClientToPage(client); }
    // Inside the page on screen, right and bottom edges excluded.
    bool InsidePage(QPoint client) const;

    const PageMapping& Mapping() const { return m_mapping; }
    // Scrolls the least that brings the page rectangle into the window, centred on it when
    // it does not fit; nothing when it is in view already.
    void ScrollIntoView(const QRect& page);
    // The checked zoom command, -1 for a zoom between the presets.
    int ZoomCommand() const { return m_zoomCommand; }
    // The current tool, and the command that chose it.
    ViewTool& Tool() const { return *m_tool; }
    int ToolCommand() const { return m_toolCommand; }

    // The tool of that command becomes the current one (a tool command after its checks);
    // the counters dialog opens with the counters tool and closes with any other.
    void SetTool(int command);
    // Ends the gesture under way: the shape being made is finished, recorded and
    // selected, and the selection tool is current again. A shape that would show or
    // measure nothing (an area without area, a distance without length) is taken back.
    void EndOperation() override;
    // Escape: the shape being drawn is taken back and a shape being dragged goes back
    // where it was, the history untouched; then as EndOperation.
    void CancelOperation();
    // Another window took the mouse: the drag stops, nothing is recorded.
    void CaptureLost() { m_gesture.dragging = false; }
    // The counters dialog was closed by the user: back to the selection tool.
    void CountersClosed();

    // The group (0 to 4) new counters count in, the counters dialog's choice.
    void SetCounterGroup(int group);
    int CounterGroup() const override { return m_counterGroup; }
    // Where the property editors and the counters dialog come from, not owned; null
    // (the start) for none: every edit cancelled, no dialog shown.
    void SetShapeEditor(ShapeEditor* editor);

    // Shape commands. Properties and Delete act on the lowest selected shape.
    void Properties() override;
    void Delete();
    // The default font dialog; nothing recorded, no existing shape changed.
    void EditDefaultFont();
    // Opens the shape's editor and records a confirmed edit as one step; a scale is then
    // offered to the recent scales whatever the answer.
    void EditProperties(CShape& shape) override;
    // Takes the shape into the document and records its creation; the shape, or null
    // when it could not be kept.
    CShape* CreateShape(std::unique_ptr<CShape> shape) override;
    // Puts a new scale on the page as one step, replacing the page's scale if it has one.
    CShape* PutScale(std::unique_ptr<CShape> scale);
    // Puts the shape a drawing gesture starts on the page (a scale in place of the page's
    // scale), recorded only once the gesture ends with a shape worth keeping.
    CShape* BeginShape(std::unique_ptr<CShape> shape) override;
    // The stored scale at that index of the recent scales goes on the page.
    void PutRecentScale(int index);
    // The area tool's polygon while it is being built, else null.
    CPolygon* PolygonUnderWay() const;
    // The gesture under way, and what new shapes start from.
    const ToolGesture& CurrentGesture() const { return m_gesture; }
    const ToolDefaults& Defaults() const override { return m_defaults; }
    void SetDefaults(const ToolDefaults& defaults) { m_defaults = defaults; }

    void Undo();
    void Redo();

    // While a correction is being chosen: the picture shown as that record would make it,
    // for the part in view and at the scale shown; nullopt shows the document's image again.
    // Nothing is recorded.
    void SetCorrectionPreview(const std::optional<EffectParams>& record);
    const std::optional<EffectParams>& CorrectionPreviewRecord() const { return m_previewRecord; }
    const CorrectionPreview& Preview() const { return m_preview; }

    // The commands of the context menu come from the window's command layer.
    void SetCommandLayer(CommandLayer* commands) { m_commands = commands; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

Q_SIGNALS:
    // The zoom or the layout changed: the window's zoom read-out follows.
    void ZoomChanged();
    // The read-out of the picture under the pointer changed; empty off the picture.
    void ReadoutChanged(const QString& text);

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
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    ToolGesture& Gesture() override { return m_gesture; }
    void OnDocumentChanged(DocChanges what);
    void ScrollTo(Qt::Orientation orientation, int position);
    void DrawPageImage(Graphics& graphics, const CMyImage& image);
    void DrawPicture(QPainter& painter, const CMyImage& image);
    void FillBehindPicture(QPainter& painter, const CMyImage& image);
    QPoint EventPage(const QMouseEvent& event);
    void UpdateCursor(QPoint client);
    // The read-out for the pointer at that client point, nothing for none.
    void UpdateReadout(std::optional<QPointF> client);
    // The gesture's shape is forgotten without finishing it; a shape still being drawn
    // is taken off the page.
    void ForgetGesture();
    // The creation of the shape being drawn becomes a step of the history, or is taken
    // back when the shape is degenerate; CancelCreation always takes it back.
    void SettleCreation();
    void CancelCreation();
    CShape* FirstSelected() const;
    void MakeCurrent(int command);
    bool OnToolCommand(int id);
    bool OnUpdateToolCommand(CmdUI& ui) const;
    void ToolChanged();

    CDoc& m_doc;
    PageMapping m_mapping;
    int m_zoomCommand = -1;
    bool m_inLayout = false;
    int m_wheelRemainder = 0;
    CommandLayer* m_commands = nullptr;
    // The shape being drawn and its creation, made but not yet recorded.
    CShape* m_pendingShape = nullptr;
    std::unique_ptr<CCommand> m_pendingCreation;
    std::unique_ptr<QMenu> m_contextMenu;
    ToolSet m_tools;
    ViewTool* m_tool = nullptr; // one of m_tools
    int m_toolCommand = 0;
    ToolGesture m_gesture;
    ToolDefaults m_defaults;
    ShapeEditor* m_editor = nullptr;
    int m_counterGroup = 0;
    QPoint m_lastDrag; // the page point the drag has reached
    bool m_repaintOnChange = true; // off while a drag repaints what it changed itself
    int m_cursorIndex = 0; // the arrow, the window's own cursor
    QString m_readout;

    // The current image's upright and reduced copies, dropped when the image changes.
    ImagePyramid m_pyramid;
    std::optional<EffectParams> m_previewRecord;
    CorrectionPreview m_preview;
    // The shapes as the last paint drew them, found again while nothing about them changed.
    RasterCache m_shapeRasters;
};
