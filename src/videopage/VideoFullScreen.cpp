#include "videopage/VideoFullScreen.h"

#include "videopage/FramePainting.h"
#include "videopage/VideoFrameSource.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

VideoFullScreen::VideoFullScreen(VideoFrameSource& source, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_source(source)
{
    setObjectName(QStringLiteral("videoFullScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void VideoFullScreen::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const VideoFrame frame = m_source.Frame();
    const QSize shown = frame.Size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    PaintVideoFrame(painter, frame, target, event->region(), Qt::black);
}

void VideoFullScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        m_source.TogglePlayPause();
        break;
    case Qt::Key_Escape:
    case Qt::Key_F11:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void VideoFullScreen::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    Q_EMIT Left();
}
