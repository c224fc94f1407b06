// The video area: zoom, centring, scrolling, keys and painting, on a still picture.
#include "MediaTestSupport.h"
#include "app/CommandIds.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/VideoFrameSource.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class StillPicture : public VideoFrameSource {
public:
    explicit StillPicture(QSize size, PlayerState state = PlayerState::Started) : state(state)
    {
        frame = QImage(size, QImage::Format_RGB32);
        // Left half red, right half blue: a wrong source rectangle shows the wrong colour.
        frame.fill(Qt::red);
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                frame.setPixel(x, y, qRgb(0, 0, 255));
    }
    std::optional<QSize> NativeSize() const override { return frame.size(); }
    VideoFrame Frame() const override { return video.IsNull() ? VideoFrame(frame) : video; }
    PlayerState State() const override { return state; }
    void TogglePlayPause() override { ++toggles; }

    QImage frame;
    VideoFrame video;  // when set, shown instead of `frame`
    PlayerState state;
    int toggles = 0;
};

struct Area {
    Area(QSize video, QSize area, PlayerState state = PlayerState::Started) : source(video, state), view(source)
    {
        view.resize(area);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.Layout();
    }
    StillPicture source;
    MediaPlayerView view;
};

void Wheel(MediaPlayerView& view, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(view.viewport()->rect().center());
    QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}
}

TEST(MediaPlayerView, FitShowsTheWholePictureInTheArea)
{
    Area area({2592, 1944}, {800, 600});
    ASSERT_TRUE(area.view.ApplyZoomCommand(Cmd::kZoomFit));
    EXPECT_NEAR(area.view.ZoomFactor(), 800.0 / 2592, 1e-9);
    EXPECT_EQ(area.view.VideoRect(), QRect(0, 0, 800, 600));
    EXPECT_EQ(area.view.ZoomCommand(), Cmd::kZoomFit);
    EXPECT_FALSE(area.view.horizontalScrollBar()->isVisible());
    // The fit is worked out again when the area changes.
    area.view.resize(400, 600);
    EXPECT_NEAR(area.view.ZoomFactor(), 400.0 / 2592, 1e-9);
}

TEST(MediaPlayerView, ZoomStepsNameThePresetTheyLandOnAndStayWithinTheirLimits)
{
    Area area({640, 480}, {400, 300});
    area.view.ApplyZoomCommand(Cmd::kZoom100);
    area.view.ZoomStep(1);
    EXPECT_EQ(area.view.ZoomCommand(), -1);
    EXPECT_EQ(area.view.VideoRect().size(), QSize(704, 528));
    for (int i = 1; i < 10; ++i)
        area.view.ZoomStep(1);
    EXPECT_EQ(area.view.ZoomCommand(), Cmd::kZoom200);
    EXPECT_EQ(area.view.VideoRect().size(), QSize(1280, 960));

    struct Case { int preset; int notches; double factor; int command; };
    const Case cases[] = {
        {Cmd::kZoom400, 1, 4.0, Cmd::kZoom400},   // the upper limit holds
        {Cmd::kZoom400, -1, 3.9, -1},
        {Cmd::kZoom25, -1, 0.15, -1},
        {Cmd::kZoom25, -2, 0.1, -1},              // 5 % is below the lower limit
        {Cmd::kZoom50, 2, 0.7, -1},
        {Cmd::kZoom50, -1, 0.4, -1},
        {Cmd::kZoom100, -5, 0.5, Cmd::kZoom50},
        {Cmd::kZoom300, -1, 2.9, -1},
    };
    for (const Case& c : cases) {
        area.view.ApplyZoomCommand(c.preset);
        area.view.ZoomStep(c.notches);
        EXPECT_NEAR(area.view.ZoomFactor(), c.factor, 1e-9) << c.preset << " " << c.notches;
        EXPECT_EQ(area.view.ZoomCommand(), c.command) << c.preset << " " << c.notches;
    }
    // Ten steps down from 10 % stay at 10 %.
    area.view.ApplyZoomCommand(Cmd::kZoom25);
    for (int i = 0; i < 10; ++i)
        area.view.ZoomStep(-1);
    EXPECT_NEAR(area.view.ZoomFactor(), 0.1, 1e-9);
    EXPECT_EQ(area.view.VideoRect().size(), QSize(64, 48));
    EXPECT_FALSE(area.view.ApplyZoomCommand(Cmd::kZoomIn));
}

TEST(MediaPlayerView, CentresASmallPictureAndStartsALargeOneScrolledToItsMiddle)
{
    Area small({640, 480}, {1000, 700});
    small.view.ApplyZoomCommand(Cmd::kZoom100);
    EXPECT_EQ(small.view.VideoRect(), QRect(180, 110, 640, 480));
    EXPECT_EQ(small.view.verticalScrollBar()->maximum(), 0);

    // A session that has just become ready shows the middle of a picture larger than the area.
    Area large({2000, 1000}, {800, 600}, PlayerState::Ready);
    large.view.ApplyZoomCommand(Cmd::kZoom100);
    const QRect place = large.view.VideoRect();
    const QSize client = large.view.viewport()->size();
    EXPECT_EQ(place.size(), QSize(2000, 1000));
    EXPECT_LE(std::abs(place.center().x() - client.width() / 2), 1);
    EXPECT_LE(std::abs(place.center().y() - client.height() / 2), 1);
}

TEST(MediaPlayerView, KeysAndTheWheelScrollZoomAndPlay)
{
    Area area({2000, 2000}, {500, 400});
    area.view.ApplyZoomCommand(Cmd::kZoom100);
    QScrollBar* v = area.view.verticalScrollBar();
    QScrollBar* h = area.view.horizontalScrollBar();
    ASSERT_GT(v->maximum(), 1000);

    QTest::keyClick(&area.view, Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(&area.view, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(&area.view, Qt::Key_Down);
    EXPECT_EQ(v->value(), 32);
    QTest::keyClick(&area.view, Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 32 + area.view.viewport()->height());
    QTest::keyClick(&area.view, Qt::Key_Right);
    EXPECT_EQ(h->value(), 32);
    // The picture moves with the bars.
    EXPECT_EQ(area.view.VideoRect().topLeft(), QPoint(-32, -v->value()));
    QTest::keyClick(&area.view, Qt::Key_Space);
    EXPECT_EQ(area.source.toggles, 1);

    // One notch down without Ctrl scrolls the system's lines of 32 pixels; less than a notch does nothing.
    v->setValue(0);
    Wheel(area.view, -120, Qt::NoModifier);
    EXPECT_EQ(v->value(), QApplication::wheelScrollLines() * 32);
    Wheel(area.view, -119, Qt::NoModifier);
    Wheel(area.view, 119, Qt::ControlModifier);
    EXPECT_EQ(v->value(), QApplication::wheelScrollLines() * 32);
    EXPECT_DOUBLE_EQ(area.view.ZoomFactor(), 1.0);
    Wheel(area.view, 240, Qt::ControlModifier);
    EXPECT_NEAR(area.view.ZoomFactor(), 1.2, 1e-9);
}

TEST(MediaPlayerView, PaintsTheFramesPixelsWhereThePictureIs)
{
    Area area({64, 48}, {300, 200});
    area.view.ApplyZoomCommand(Cmd::kZoom200);
    const QRect place = area.view.VideoRect();
    ASSERT_EQ(place, QRect(86, 52, 128, 96));
    const QImage shot = area.view.viewport()->grab().toImage();
    const auto at = [&](int x, int y) { return QColor(shot.pixel(x, y)); };
    EXPECT_EQ(at(place.left() + 2, place.top() + 2), QColor(Qt::red));
    EXPECT_EQ(at(place.left() + 62, place.center().y()), QColor(Qt::red));
    EXPECT_EQ(at(place.left() + 65, place.center().y()), QColor(Qt::blue));
    EXPECT_EQ(at(place.right() - 1, place.bottom() - 1), QColor(Qt::blue));
    // Around the picture the area paints its own background, the frame's part only once.
    const QRgb background = area.view.viewport()->palette().color(QPalette::Dark).rgb();
    for (const QPoint& outside : {QPoint(place.left() - 1, place.top() + 2), QPoint(0, 0),
                                  QPoint(place.right() + 1, place.bottom()), QPoint(299, 199)})
        EXPECT_EQ(shot.pixel(outside), background) << outside.x() << "," << outside.y();
    // A repaint of a strip across the picture's edge matches the whole area's.
    QImage strip = shot;
    {
        QPainter painter(&strip);
        area.view.viewport()->render(&painter, QPoint(60, 40), QRegion(60, 40, 60, 30));
    }
    EXPECT_EQ(strip, shot);

    // Scrolled, an exposed strip still takes its pixels from the right place.
    area.view.resize(100, 100);
    area.view.ApplyZoomCommand(Cmd::kZoom400);
    area.view.horizontalScrollBar()->setValue(area.view.horizontalScrollBar()->maximum());
    const QImage scrolled = area.view.viewport()->grab().toImage();
    EXPECT_EQ(QColor(scrolled.pixel(5, 5)), QColor(Qt::blue));
    // With nothing to show, the whole area is background.
    area.source.frame = QImage();
    const QImage empty = area.view.viewport()->grab().toImage();
    EXPECT_EQ(empty.pixel(QPoint(50, 50)), background);
    EXPECT_EQ(empty.pixel(1, 1), background);
}

TEST(MediaPlayerView, AYuvFrameShowsTheSamePixelsAsItsConvertedPicture)
{
    // A camera frame is converted only where it is seen, at the scale it is seen at; the
    // screen must not tell it from the whole frame converted first and then scaled.
    const VideoFrame yuv = MakeYuvFrame({640, 480});
    Area area({640, 480}, {300, 220});
    struct Case {
        int zoom;
        bool scrolled;
    };
    for (const Case& c : {Case{Cmd::kZoomFit, false}, Case{Cmd::kZoom75, true}, Case{Cmd::kZoom100, true},
                          Case{Cmd::kZoom300, true}}) {
        area.view.ApplyZoomCommand(c.zoom);
        if (c.scrolled) {
            area.view.horizontalScrollBar()->setValue(area.view.horizontalScrollBar()->maximum() / 3);
            area.view.verticalScrollBar()->setValue(area.view.verticalScrollBar()->maximum() / 2);
        }
        area.source.video = VideoFrame();
        area.source.frame = yuv.ToImage();
        const QImage converted = area.view.viewport()->grab().toImage();
        area.source.video = yuv;
        const QImage shown = area.view.viewport()->grab().toImage();
        EXPECT_EQ(shown, converted) << c.zoom;
    }
}

TEST(MediaPlayerView, FullScreenLeavesWithEscapeOrF11AndPlaysWithSpace)
{
    Area area({64, 48}, {300, 200});
    for (Qt::Key leave : {Qt::Key_Escape, Qt::Key_F11}) {
        area.view.EnterFullScreen();
        ASSERT_TRUE(area.view.IsFullScreen());
        QWidget* screen = area.view.findChild<QWidget*>(QStringLiteral("videoFullScreen"));
        ASSERT_NE(screen, nullptr);
        QTest::keyClick(screen, Qt::Key_Space);
        QTest::keyClick(screen, leave);
        EXPECT_FALSE(area.view.IsFullScreen());
    }
    EXPECT_EQ(area.source.toggles, 2);
}
