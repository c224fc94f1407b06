#include "view/CChildViewImage.h"

#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Sets a bar's range for a page of pageSize in a window of clientSize and asks for
// position; returns the position the bar keeps after clamping. A bar whose window
// covers the whole page disappears.
int FitScrollBar(QScrollBar& bar, int pageSize, int clientSize, int position)
{
    bar.setRange(0, std::max(pageSize - clientSize, 0));
    bar.setPageStep(std::max(clientSize, 1));
    bar.setValue(position);
    return bar.value();
}

} // namespace

CChildViewImage::CChildViewImage(QWidget* parent)
    : QAbstractScrollArea(parent)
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
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setSingleStep(kLineScroll);
    g_doc.m_repaint = [this] { Repaint(); };
    Reset();
}

CChildViewImage::~CChildViewImage()
{
    g_doc.m_repaint = nullptr;
}

void CChildViewImage::Reset()
{
    g_doc.Clear();
    m_fontName = QStringLiteral("Verdana");
    m_fontSize = 18;
    m_fontBold = m_fontItalic = m_fontUnderline = false;
    m_drawColor = 0;
    m_measureColor = 255;
    m_lineWidth = 1;
    m_pageLeft = m_pageTop = 0;
    m_pageWidth = m_pageHeight = 0;
    m_zoomCommand = -1;
    m_zoom = 1.0;
    m_tool = Cmd::kToolSelect;
    m_reduced = {};
    m_upright = {};
    Q_EMIT TitleChanged();
    // Without a page the scroll bars go until the next document gives them a range.
    UpdateLayout();
}

void CChildViewImage::UpdateLayout()
{
    const int width = g_doc.m_width;
    const int height = g_doc.m_height;
    if (m_zoomCommand == Cmd::kZoomFit) {
        if (width != 0 && height != 0)
            m_zoom = std::clamp(std::min(double(m_clientWidth) / width, double(m_clientHeight) / height),
                                kMinZoom, kMaxZoom);
        else
            m_zoom = 1.0;
    }
    m_pageWidth = RoundHalfAway(width * m_zoom);
    m_pageHeight = RoundHalfAway(height * m_zoom);

    m_inLayout = true;
    m_scrollX = FitScrollBar(*horizontalScrollBar(), m_pageWidth, m_clientWidth, m_scrollX);
    m_scrollY = FitScrollBar(*verticalScrollBar(), m_pageHeight, m_clientHeight, m_scrollY);
    m_inLayout = false;

    UpdateOrigin();
    viewport()->update();
    Q_EMIT ZoomChanged();
}

QPoint CChildViewImage::CentringOffset() const
{
    // Integer division truncates toward zero, as the centring needs.
    return QPoint(std::max(0, (m_clientWidth - m_pageWidth) / 2), std::max(0, (m_clientHeight - m_pageHeight) / 2));
}

void CChildViewImage::UpdateOrigin()
{
    const QPoint centring = CentringOffset();
    m_pageLeft = centring.x() - m_scrollX;
    m_pageTop = centring.y() - m_scrollY;
}

void CChildViewImage::ZoomBy(int steps)
{
    m_zoom = std::clamp(m_zoom + steps * 0.1, kMinZoom, kMaxZoom);
    const int percent = RoundHalfAway(m_zoom * 100);
    m_zoomCommand = -1;
    for (size_t i = 0; i < kZoomPresets.size(); ++i)
        if (kZoomPresets[i] == percent)
            m_zoomCommand = Cmd::kZoom25 + int(i);
    UpdateLayout();
}

void CChildViewImage::ZoomAt(QPoint page, QPoint client, int steps)
{
    ZoomBy(steps);
    m_pageLeft = RoundHalfAway(client.x() - page.x() * m_zoom);
    m_pageTop = RoundHalfAway(client.y() - page.y() * m_zoom);
    const QPoint centring = CentringOffset();
    m_scrollX = centring.x() - m_pageLeft;
    m_scrollY = centring.y() - m_pageTop;
    UpdateLayout();
}

QPoint CChildViewImage::ClientToPage(QPoint client) const
{
    return QPoint(RoundHalfAway((client.x() - m_pageLeft) / m_zoom), RoundHalfAway((client.y() - m_pageTop) / m_zoom));
}

void CChildViewImage::SetZoomCommand(int command)
{
    m_zoomCommand = command;
    m_zoom = command == Cmd::kZoomFit ? 1.0 : kZoomPresets[size_t(command - Cmd::kZoom25)] / 100.0;
    UpdateLayout();
}

void CChildViewImage::ScrollTo(Qt::Orientation orientation, int position)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(position); // clamps, then scrollContentsBy follows
}

void CChildViewImage::scrollContentsBy(int, int)
{
    if (m_inLayout)
        return;
    m_scrollX = horizontalScrollBar()->value();
    m_scrollY = verticalScrollBar()->value();
    UpdateOrigin();
    viewport()->update();
}

void CChildViewImage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_clientWidth = viewport()->width();
    m_clientHeight = viewport()->height();
    UpdateLayout();
}

void CChildViewImage::keyPressEvent(QKeyEvent* event)
{
    const QScrollBar* vertical = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Left: ScrollTo(Qt::Horizontal, m_scrollX - kLineScroll); break;
    case Qt::Key_Right: ScrollTo(Qt::Horizontal, m_scrollX + kLineScroll); break;
    case Qt::Key_Up: ScrollTo(Qt::Vertical, m_scrollY - kLineScroll); break;
    case Qt::Key_Down: ScrollTo(Qt::Vertical, m_scrollY + kLineScroll); break;
    case Qt::Key_PageUp: ScrollTo(Qt::Vertical, m_scrollY - vertical->pageStep()); break;
    case Qt::Key_PageDown: ScrollTo(Qt::Vertical, m_scrollY + vertical->pageStep()); break;
    case Qt::Key_Home: ScrollTo(Qt::Vertical, vertical->minimum()); break;
    case Qt::Key_End: ScrollTo(Qt::Vertical, vertical->maximum()); break;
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
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    event->accept();
    if (steps == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        const QPoint client = event->position().toPoint();
        ZoomAt(ClientToPage(client), client, steps);
        return;
    }
    const int lines = std::max(1, QApplication::wheelScrollLines());
    ScrollTo(Qt::Vertical, m_scrollY - steps * lines * kLineScroll);
}

void CChildViewImage::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_commands)
        return;
    if (!m_contextMenu) {
        m_contextMenu = std::make_unique<QMenu>();
        m_commands->WatchMenu(m_contextMenu.get());
        for (const int id : {Cmd::kCopyDocument, Cmd::kDelete, Cmd::kProperties})
            m_contextMenu->addAction(m_commands->Action(id));
    }
    m_contextMenu->popup(event->globalPos());
}

void CChildViewImage::Repaint()
{
    viewport()->update();
}

void CChildViewImage::Undo(bool redo)
{
    if (redo)
        g_doc.Redo();
    else
        g_doc.Undo();
    Repaint();
}

QPrinter& CChildViewImage::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool CChildViewImage::OnCommand(int id)
{
    if (id >= Cmd::kZoom25 && id <= Cmd::kZoomFit) {
        SetZoomCommand(id);
        return true;
    }
    switch (id) {
    case Cmd::kZoomIn: ZoomBy(1); return true;
    case Cmd::kZoomOut: ZoomBy(-1); return true;
    case Cmd::kEditUndo: Undo(false); return true;
    case Cmd::kEditRedo: Undo(true); return true;
    case Cmd::kFileSave: Save(); return true;
    case Cmd::kFileSaveAs: SaveAs(); return true;
    case Cmd::kCopyDocument: CopyDocument(); return true;
    case Cmd::kFilePrint: Print(); return true;
    case Cmd::kFilePrintPreview: Q_EMIT PreviewRequested(); return true;
    default: return false;
    }
}

bool CChildViewImage::OnUpdateCommand(CmdUI& ui)
{
    const bool hasPage = !g_doc.m_empty;
    if (ui.id >= Cmd::kZoom25 && ui.id <= Cmd::kZoomFit) {
        ui.Enable(hasPage);
        ui.SetRadio(m_zoomCommand == ui.id);
        return true;
    }
    switch (ui.id) {
    case Cmd::kZoomIn:
    case Cmd::kZoomOut:
    case Cmd::kFileSave:
    case Cmd::kFileSaveAs:
    case Cmd::kCopyDocument:
    case Cmd::kFilePrint:
    case Cmd::kFilePrintPreview:
        ui.Enable(hasPage);
        return true;
    case Cmd::kEditUndo: ui.Enable(g_doc.CanUndo()); return true;
    case Cmd::kEditRedo: ui.Enable(g_doc.CanRedo()); return true;
    default: return false;
    }
}
