#pragma once
// The video area: shows the source's latest frame at a zoom factor, centred when
// smaller than the area and scrolled when larger, and takes the zoom commands,
// the wheel and the keys. It paints the frame itself, so no window of the
// media framework sits in the page.
#include "video/VideoFrame.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QImage>
#include <QPointer>
#include <QRegion>

class QPainter;
class VideoFrameSource;
class VideoFullScreen;

class MediaPlayerView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;
    static constexpr int kLineStep = 32;

    // The source outlives the view.
    explicit MediaPlayerView(VideoFrameSource& source, QWidget* parent = nullptr);
    ~MediaPlayerView() override;

    // Sizes and places the picture from the source's size, the zoom and the area.
    void Layout();
    // One step of 10 % per notch, kept within 10 % .. 400 %.
    void ZoomStep(int notches);
    // A preset (25 % .. 400 %) or fit; false for any other command.
    bool ApplyZoomCommand(int command);
    // Set directly before a layout (a new file or preview starts at 100 %).
    void SetZoom(int command, double factor);
    int ZoomCommand() const { return m_zoomCommand; }
    double ZoomFactor() const { return m_zoomFactor; }
    // The picture's place in the viewport's coordinates (empty without a picture).
    QRect VideoRect() const;

    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const;

public Q_SLOTS:
    // A new frame is in the source: repaint the picture's part only.
    void OnFrameReady();

Q_SIGNALS:
    void ZoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    VideoFrameSource& m_source;
    int m_zoomCommand = -1;
    double m_zoomFactor = 1.0;
    QSize m_displayed;
    bool m_inLayout = false;
    QPointer<VideoFullScreen> m_fullScreen;
};
