#include "videopage/MediaPlayerView.h"

#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "videopage/FramePainting.h"
#include "videopage/VideoFrameSource.h"
#include "videopage/VideoFullScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>

namespace {
constexpr std::array<double, 7> kPresetFactors = {0.25, 0.5, 0.75, 1.0, 2.0, 3.0, 4.0};
constexpr std::array<int, 7> kPresetPercents = {25, 50, 75, 100, 200, 300, 400};
// Showing one scroll bar can call for the other; the third round stops a bar
// that would come and go for ever.
constexpr int kLayoutRounds = 3;
}

MediaPlayerView::MediaPlayerView(VideoFrameSource& source, QWidget* parent)
    : QAbstractScrollArea(parent), m_source(source)
{
    setObjectName(QStringLiteral("videoArea"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // the paint fills around the frame
    viewport()->setCursor(Qt::ArrowCursor);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

MediaPlayerView::~MediaPlayerView()
{
    delete m_fullScreen.data();
}

void MediaPlayerView::SetZoom(int command, double factor)
{
    m_zoomCommand = command;
    m_zoomFactor = std::clamp(factor, kMinZoom, kMaxZoom);
}

bool MediaPlayerView::ApplyZoomCommand(int command)
{
    if (command == Cmd::kZoomFit) {
        SetZoom(command, 1.0);
    } else if (command >= Cmd::kZoom25 && command <= Cmd::kZoom400) {
        SetZoom(command, kPresetFactors[size_t(command - Cmd::kZoom25)]);
    } else {
        return false;
    }
    Layout();
    return true;
}

void MediaPlayerView::ZoomStep(int notches)
{
    m_zoomFactor = std::clamp(m_zoomFactor + 0.1 * notches, kMinZoom, kMaxZoom);
    // Steps of 0.1 never land exactly on a preset; the rounded percentage names it.
    const int percent = RoundHalfAway(m_zoomFactor * 100);
    const auto preset = std::find(kPresetPercents.begin(), kPresetPercents.end(), percent);
    m_zoomCommand = preset == kPresetPercents.end() ? -1 : Cmd::kZoom25 + int(preset - kPresetPercents.begin());
    Layout();
}

void MediaPlayerView::Layout()
{
    m_inLayout = true;
    // The fit uses the whole area: a picture fitted into it needs no scroll bar.
    const QSize area = contentsRect().marginsRemoved(viewportMargins()).size();
    m_displayed = QSize();
    if (const std::optional<QSize> native = m_source.NativeSize(); native && !native->isEmpty()) {
        if (m_zoomCommand == Cmd::kZoomFit)
            m_zoomFactor = std::clamp(std::min(double(area.width()) / native->width(),
                                               double(area.height()) / native->height()), kMinZoom, kMaxZoom);
        m_displayed = QSize(RoundHalfAway(native->width() * m_zoomFactor), RoundHalfAway(native->height() * m_zoomFactor));
    }
    // The bars are shown here rather than by the scroll area, which would do it
    // after the layout and leave the picture placed for the old area meanwhile.
    bool needH = false;
    bool needV = false;
    for (int round = 0; round < kLayoutRounds; ++round) {
        setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        const QSize client = viewport()->size();
        const bool h = m_displayed.width() > client.width();
        const bool v = m_displayed.height() > client.height();
        if (h == needH && v == needV)
            break;
        needH = h;
        needV = v;
    }
    const QSize client = viewport()->size();
    QScrollBar* hBar = horizontalScrollBar();
    QScrollBar* vBar = verticalScrollBar();
    hBar->setRange(0, std::max(0, m_displayed.width() - client.width()));
    vBar->setRange(0, std::max(0, m_displayed.height() - client.height()));
    hBar->setPageStep(std::max(1, client.width()));
    vBar->setPageStep(std::max(1, client.height()));
    // A session that has just become ready starts centred.
    if (m_source.State() == PlayerState::Ready) {
        hBar->setValue(RoundHalfAway(hBar->maximum() * 0.5));
        vBar->setValue(RoundHalfAway(vBar->maximum() * 0.5));
    }
    viewport()->update();
    m_inLayout = false;
    Q_EMIT ZoomChanged();
}

QRect MediaPlayerView::VideoRect() const
{
    if (m_displayed.isEmpty())
        return {};
    const QSize client = viewport()->size();
    const int x = std::max(0, (client.width() - m_displayed.width()) / 2) - horizontalScrollBar()->value();
    const int y = std::max(0, (client.height() - m_displayed.height()) / 2) - verticalScrollBar()->value();
    return {QPoint(x, y), m_displayed};
}

void MediaPlayerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    PaintVideoFrame(painter, m_source.Frame(), VideoRect(), event->region(), viewport()->palette().brush(QPalette::Dark));
}

void MediaPlayerView::OnFrameReady()
{
    const QRect visible = VideoRect() & viewport()->rect();
    if (!visible.isEmpty())
        viewport()->update(visible);
    if (m_fullScreen)
        m_fullScreen->update();
}

void MediaPlayerView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (!m_inLayout)
        Layout();
}

void MediaPlayerView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void MediaPlayerView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Space:
        m_source.TogglePlayPause();
        return;
    case Qt::Key_Home:
        v->setValue(v->minimum());
        return;
    case Qt::Key_End:
        v->setValue(v->maximum());
        return;
    default:
        // Page and arrow keys scroll by the bars' page and line steps.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void MediaPlayerView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomStep(notches);
        return;
    }
    QScrollBar* v = verticalScrollBar();
    v->setValue(v->value() - notches * QApplication::wheelScrollLines() * kLineStep);
}

void MediaPlayerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    QAbstractScrollArea::mousePressEvent(event);
}

void MediaPlayerView::EnterFullScreen()
{
    if (!m_fullScreen) {
        m_fullScreen = new VideoFullScreen(m_source, this);
        connect(m_fullScreen, &VideoFullScreen::Left, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
    m_fullScreen->showFullScreen();
    m_fullScreen->activateWindow();
    m_fullScreen->setFocus(Qt::OtherFocusReason);
}

void MediaPlayerView::LeaveFullScreen()
{
    if (m_fullScreen)
        m_fullScreen->close();
}

bool MediaPlayerView::IsFullScreen() const
{
    return m_fullScreen && m_fullScreen->isVisible();
}
