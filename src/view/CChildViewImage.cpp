#include "view/CChildViewImage.h"

#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "app/SharedResources.h"
#include "document/CCommand.h"
#include "document/CDoc.h"
#include "prompts/Prompts.h"
#include "view/EditingTools.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Sets a bar's range for a page of pageSize in a window of clientSize and asks for
// position; returns the position the bar keeps after clamping. A bar whose window
// covers the whole page disappears.
int FitScrollBar(QScrollBar& bar, int pageSize, int clientSize, int position)
{
    // A page of 1000 in a window of 300 gives the range 0 to 700, so a wanted position of 900
    // comes back as 700. A page of 200 gives an empty range and position 0.
    bar.setRange(0, std::max(pageSize - clientSize, 0));
    // At least 1, since the window can have no size yet.
    bar.setPageStep(std::max(clientSize, 1));
    bar.setValue(position);
    return bar.value();
}

} // namespace

CChildViewImage::CChildViewImage(CDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_doc(doc)
    , m_tools(MakeEditingTools(*this))
    , m_tool(m_tools.at(Cmd::kToolSelect).get())
    , m_toolCommand(Cmd::kToolSelect)
{
    setObjectName(QStringLiteral("imageView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view paints every pixel itself: the page, and the workspace colour around it.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    viewport()->setMouseTracking(true);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setSingleStep(kLineScroll);
    connect(&m_doc.Events(), &DocEvents::Changed, this, &CChildViewImage::OnDocumentChanged);
    connect(&m_preview, &CorrectionPreview::FrameReady, viewport(), qOverload<>(&QWidget::update));
    Reset();
}

CChildViewImage::~CChildViewImage() = default;

void CChildViewImage::Reset()
{
    ForgetGesture();
    m_doc.Clear();
    m_defaults = ToolDefaults();
    m_mapping.pageLeft = m_mapping.pageTop = 0;
    m_mapping.pageWidth = m_mapping.pageHeight = 0;
    m_zoomCommand = -1;
    m_mapping.zoom = 1.0;
    SetTool(Cmd::kToolSelect);
    m_pyramid.Clear();
    m_previewRecord.reset();
    m_preview.Forget();
    UpdateReadout(std::nullopt);
    // Without a page the scroll bars go until the next document gives them a range.
    UpdateLayout();
}

// m_repaintOnChange holds back just the plain repaint; a new image is laid out and drawn even
// while a drag has it switched off.
void CChildViewImage::OnDocumentChanged(DocChanges what)
{
    // A new image version may change the page's size; everything else only its pixels.
    if (what & DocChange::Image) {
        // The reduced copies belong to the old image and must be gone before the layout asks for a
        // repaint.
        m_pyramid.Clear();
        UpdateLayout();
    }
    else if (m_repaintOnChange && (what & (DocChange::Shapes | DocChange::Selection | DocChange::Measurements | DocChange::Path)))
        viewport()->update();
}

void CChildViewImage::UpdateLayout()
{
    const int width = m_doc.m_width;
    const int height = m_doc.m_height;
    PageMapping& map = m_mapping;
    if (m_zoomCommand == Cmd::kZoomFit) {
        if (width != 0 && height != 0)
            map.zoom = std::clamp(std::min(double(map.clientWidth) / width, double(map.clientHeight) / height),
                                  kMinZoom, kMaxZoom);
        else
            map.zoom = 1.0;
    }
    map.SetPageSize(width, height);

    m_inLayout = true;
    map.scrollX = FitScrollBar(*horizontalScrollBar(), map.pageWidth, map.clientWidth, map.scrollX);
    map.scrollY = FitScrollBar(*verticalScrollBar(), map.pageHeight, map.clientHeight, map.scrollY);
    m_inLayout = false;

    map.UpdateOrigin();
    viewport()->update();
    Q_EMIT ZoomChanged();
}

void CChildViewImage::SetClientSize(int width, int height)
{
    m_mapping.clientWidth = width;
    m_mapping.clientHeight = height;
    UpdateLayout();
}

void CChildViewImage::ZoomBy(int steps)
{
    m_mapping.zoom = std::clamp(m_mapping.zoom + steps * 0.1, kMinZoom, kMaxZoom);
    // Compared in whole percent because repeated steps of 0.1 are not exact in binary: a zoom a
    // hair below 0.5 still counts as 50.
    const int percent = RoundHalfAway(m_mapping.zoom * 100);
    // Leaving fit matters here, as UpdateLayout would otherwise recompute the zoom just set. The
    // presets must be in the order of their ids: 200 has index 4 and gives kZoom25 + 4.
    m_zoomCommand = -1;
    for (size_t i = 0; i < kZoomPresets.size(); ++i)
        if (kZoomPresets[i] == percent)
            m_zoomCommand = Cmd::kZoom25 + int(i);
    UpdateLayout();
}

void CChildViewImage::ZoomAt(QPoint page, QPoint client, int steps)
{
    // Done first, since the origin below needs the zoom after clamping.
    ZoomBy(steps);
    // Places the page so that the given point falls under the mouse: page x 400 at client x 300
    // and zoom 1.5 puts the left edge at 300 - 600 = -300. The layout that follows clamps this to
    // what the bars allow, so near an edge the point may shift.
    m_mapping.ScrollToOrigin(RoundHalfAway(client.x() - page.x() * m_mapping.zoom),
                             RoundHalfAway(client.y() - page.y() * m_mapping.zoom));
    UpdateLayout();
}

void CChildViewImage::SetZoomCommand(int command)
{
    if (command < Cmd::kZoom25 || command > Cmd::kZoomFit)
        return;
    m_zoomCommand = command;
    // For fit the 1.0 is only provisional; UpdateLayout works out the real value straight away.
    m_mapping.zoom = command == Cmd::kZoomFit ? 1.0 : kZoomPresets[size_t(command - Cmd::kZoom25)] / 100.0;
    UpdateLayout();
}

void CChildViewImage::ScrollTo(Qt::Orientation orientation, int position)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(position); // clamps, then scrollContentsBy follows
}

void CChildViewImage::ScrollIntoView(const QRect& page)
{
    const QRect client = m_mapping.PageToClient(page);
    const QRect window(0, 0, m_mapping.clientWidth, m_mapping.clientHeight);
    if (client.isEmpty() || window.contains(client))
        return;
    // Each axis on its own: the part already in view stays where it is.
    const auto shift = [](int start, int length, int windowLength) {
        if (length > windowLength)
            return start + (length - windowLength) / 2;
        if (start < 0)
            return start;
        return std::max(0, start + length - windowLength);
    };
    ScrollTo(Qt::Horizontal, m_mapping.scrollX + shift(client.x(), client.width(), window.width()));
    ScrollTo(Qt::Vertical, m_mapping.scrollY + shift(client.y(), client.height(), window.height()));
}

// The bars' values are read afresh, so the distances passed in are not needed, and the whole
// viewport is repainted instead of shifted.
void CChildViewImage::scrollContentsBy(int, int)
{
    if (m_inLayout)
        return;
    m_mapping.scrollX = horizontalScrollBar()->value();
    m_mapping.scrollY = verticalScrollBar()->value();
    m_mapping.UpdateOrigin();
    viewport()->update();
}

void CChildViewImage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport is measured, not the widget, so visible scroll bars are left out of the client
    // area.
    SetClientSize(viewport()->width(), viewport()->height());
}

void CChildViewImage::keyPressEvent(QKeyEvent* event)
{
    const QScrollBar* vertical = verticalScrollBar();
    const int scrollX = m_mapping.scrollX, scrollY = m_mapping.scrollY;
    switch (event->key()) {
    case Qt::Key_Left: ScrollTo(Qt::Horizontal, scrollX - kLineScroll); break;
    case Qt::Key_Right: ScrollTo(Qt::Horizontal, scrollX + kLineScroll); break;
    case Qt::Key_Up: ScrollTo(Qt::Vertical, scrollY - kLineScroll); break;
    case Qt::Key_Down: ScrollTo(Qt::Vertical, scrollY + kLineScroll); break;
    case Qt::Key_PageUp: ScrollTo(Qt::Vertical, scrollY - vertical->pageStep()); break;
    case Qt::Key_PageDown: ScrollTo(Qt::Vertical, scrollY + vertical->pageStep()); break;
    case Qt::Key_Home: ScrollTo(Qt::Vertical, vertical->minimum()); break;
    case Qt::Key_End: ScrollTo(Qt::Vertical, vertical->maximum()); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_toolCommand == Cmd::kToolSelect)
            Properties();
        break;
    case Qt::Key_Escape: CancelOperation(); break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CChildViewImage::wheelEvent(QWheelEvent* event)
{
    // Whole notches of 120; fine-grained wheels and touchpads add up to them.
    m_wheelRemainder += event->angleDelta().y();
    // Three turns of 50 add up to 150: one step, with 30 kept. Division truncates toward zero, so
    // -150 likewise gives -1 and keeps -30.
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    event->accept();
    if (steps == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        const QPoint client = event->position().toPoint();
        // The page point is worked out with the zoom before the change; ZoomAt then brings it back
        // under the mouse.
        ZoomAt(ClientToPage(client), client, steps);
        return;
    }
    const int lines = std::max(1, QApplication::wheelScrollLines());
    // Turning away from the user gives positive steps and moves up: one step at 3 lines is 96
    // pixels. At least one line is used, so a system setting of 0 still scrolls.
    ScrollTo(Qt::Vertical, m_mapping.scrollY - steps * lines * kLineScroll);
}

void CChildViewImage::Undo()
{
    // A shape being drawn is the newest change: undo takes it away, and only it.
    const bool drawing = m_pendingCreation != nullptr;
    ForgetGesture();
    // A step that cannot make its picture again (no memory left) stays where it was.
    if (!drawing && m_doc.CanUndo() && !m_doc.Undo())
        ShowErrorMessage(UiString(Str::NoMemoryForVersion));
}

void CChildViewImage::Redo()
{
    ForgetGesture();
    if (m_doc.CanRedo() && !m_doc.Redo())
        ShowErrorMessage(UiString(Str::NoMemoryForVersion));
}

// Handles zoom and history itself and leaves everything else to OnToolCommand, whose answer
// decides whether the command counts as handled.
bool CChildViewImage::OnCommand(int id)
{
    if (id >= Cmd::kZoom25 && id <= Cmd::kZoomFit) {
        SetZoomCommand(id);
        return true;
    }
    switch (id) {
    case Cmd::kZoomIn: ZoomBy(1); return true;
    case Cmd::kZoomOut: ZoomBy(-1); return true;
    case Cmd::kEditUndo: Undo(); return true;
    case Cmd::kEditRedo: Redo(); return true;
    default: return OnToolCommand(id);
    }
}

bool CChildViewImage::OnUpdateCommand(CmdUI& ui)
{
    const bool hasPage = !m_doc.m_empty;
    if (ui.id >= Cmd::kZoom25 && ui.id <= Cmd::kZoomFit) {
        ui.Enable(hasPage);
        ui.SetRadio(m_zoomCommand == ui.id);
        return true;
    }
    switch (ui.id) {
    case Cmd::kZoomIn:
    case Cmd::kZoomOut:
        ui.Enable(hasPage);
        return true;
    case Cmd::kEditUndo: ui.Enable(m_doc.CanUndo() || m_pendingCreation); return true;
    case Cmd::kEditRedo: ui.Enable(m_doc.CanRedo()); return true;
    default: return OnUpdateToolCommand(ui);
    }
}
