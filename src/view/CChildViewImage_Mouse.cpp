// The mouse plumbing of the image view: what every tool shares (the page, the capture,
// the repaint, the cursor, the context menu) around what the current tool does.
#include "view/CChildViewImage.h"

#include "app/CommandIds.h"
#include "app/SharedResources.h"
#include "document/CDoc.h"
#include "shapes/CShape.h"
#include "view/PointerReadout.h"
#include "view/ShapeEditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <optional>

namespace {

// The page rectangle a shape's pixels and handles stay in, when its frame alone tells:
// the pen and an arrow head reach 2.5 widths past the frame, a handle 4 pixels. Shapes
// that write text beside themselves or change other shapes' texts answer nothing.
std::optional<QRect> DrawnExtent(const CShape& shape)
{
    switch (shape.kind) {
    case kKindLine:
    case kKindRectangle:
    case kKindEllipse:
    case kKindArrow:
    case kKindCounter: {
        const int margin = 3 * std::max(shape.lineWidth, 1) + 6;
        const ShapeRect& b = shape.bounds;
        return QRect(b.left, b.top, b.width + 1, b.height + 1).adjusted(-margin, -margin, margin, margin);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

bool CChildViewImage::InsidePage(QPoint client) const
{
    return QRect(m_mapping.pageLeft, m_mapping.pageTop, m_mapping.pageWidth, m_mapping.pageHeight).contains(client);
}

QPoint CChildViewImage::EventPage(const QMouseEvent& event)
{
    m_gesture.client = event.position().toPoint();
    return m_mapping.ClientToPage(m_gesture.client);
}

void CChildViewImage::UpdateCursor(QPoint client)
{
    int cursor = kCursorArrow;
    if (!m_doc.m_empty && InsidePage(client))
        cursor = Tool().Cursor(ClientToPage(client));
    if (cursor != m_cursorIndex && cursor >= 0 && cursor < kCursorCount) {
        m_cursorIndex = cursor;
        viewport()->setCursor(g_cursors[size_t(cursor)]);
    }
}

void CChildViewImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_doc.m_empty)
        return;
    const QPoint page = EventPage(*event);
    const bool inside = InsidePage(m_gesture.client);
    if (event->button() == Qt::LeftButton) {
        if (inside) {
            Tool().Press(page);
            m_gesture.pressPoint = m_lastDrag = page;
            m_gesture.dragging = true;
        } else if (m_toolCommand == Cmd::kToolSelect) {
            m_doc.DeselectAll();
        }
    } else if (event->button() == Qt::RightButton && inside) {
        Tool().RightPress(page);
    }
    viewport()->update();
    setFocus(Qt::MouseFocusReason);
}

void CChildViewImage::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_doc.m_empty) {
        const QPoint page = EventPage(*event);
        if (m_gesture.dragging && !(event->buttons() & Qt::LeftButton))
            CaptureLost(); // the release went to another window
        if (m_gesture.dragging) {
            // While one plain shape follows the mouse only its old and new places are repainted.
            CShape* shape = m_gesture.activeShape;
            const std::optional<QRect> before = shape ? DrawnExtent(*shape) : std::nullopt;
            {
                const QScopedValueRollback quiet(m_repaintOnChange, false);
                Tool().Drag(page);
                m_lastDrag = page;
                m_doc.RefreshMeasurements();
            }
            const std::optional<QRect> after = shape && shape == m_gesture.activeShape ? DrawnExtent(*shape) : std::nullopt;
            if (before && after)
                viewport()->update(m_mapping.PageToClient(before->united(*after)).adjusted(-2, -2, 2, 2));
            else
                viewport()->update();
        } else {
            Tool().Hover(page);
        }
    }
    UpdateCursor(event->position().toPoint());
    UpdateReadout(event->position());
}

void CChildViewImage::UpdateReadout(std::optional<QPointF> client)
{
    // Only the status bar follows: the page is not repainted for it.
    QString text;
    if (client && InsidePage(client->toPoint()))
        text = ReadoutText(ReadoutAt(m_doc, m_mapping.ClientToPageF(*client)));
    if (text != m_readout) {
        m_readout = text;
        Q_EMIT ReadoutChanged(text);
    }
}

bool CChildViewImage::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        UpdateReadout(std::nullopt);
    return QAbstractScrollArea::viewportEvent(event);
}

void CChildViewImage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_gesture.dragging || m_doc.m_empty)
        return;
    const QPoint page = EventPage(*event);
    ViewTool& tool = Tool();
    // A release away from the last move: the shape first follows to where it happened.
    if (page != m_lastDrag)
        tool.Drag(page);
    m_gesture.dragging = false;
    tool.Release(page);
    m_doc.RefreshMeasurements();
    viewport()->update();
}

void CChildViewImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (m_doc.m_empty)
        return;
    const QPoint page = EventPage(*event);
    if (!InsidePage(m_gesture.client))
        return;
    if (event->button() == Qt::LeftButton)
        Tool().DoubleClick(page);
    else if (event->button() == Qt::RightButton)
        Tool().RightDoubleClick(page);
    viewport()->update();
}

void CChildViewImage::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (!m_commands || m_doc.m_empty || m_toolCommand != Cmd::kToolSelect || !InsidePage(event->pos()))
        return;
    if (!m_contextMenu) {
        m_contextMenu = std::make_unique<QMenu>();
        m_contextMenu->setObjectName(QStringLiteral("shapeMenu"));
        m_commands->WatchMenu(m_contextMenu.get());
        m_contextMenu->addAction(m_commands->Action(Cmd::kCopyDocument));
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_commands->Action(Cmd::kDelete));
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_commands->Action(Cmd::kProperties));
        m_contextMenu->setDefaultAction(m_commands->Action(Cmd::kProperties));
    }
    m_contextMenu->popup(event->globalPos());
}

// The counters dialog goes and comes with the view while the counters tool is current.
void CChildViewImage::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_editor && m_toolCommand == Cmd::kToolCounters)
        m_editor->ShowCounters(true);
}

void CChildViewImage::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    if (m_editor && m_toolCommand == Cmd::kToolCounters)
        m_editor->ShowCounters(false);
}
