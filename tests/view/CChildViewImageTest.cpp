#include "ViewTesting.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "document/CMyImage.h"
#include "document/CEditCommand.h"
#include "document/EffectParams.h"
#include "platform/Graphics.h"
#include "shapes/CEllipse.h"
#include "shapes/CPolygon.h"
#include "shapes/CComment.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"

#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace ViewTesting;

namespace {

class ImageViewTest : public DocumentTest {
protected:
    // A 640 x 480 image: the page is 840 x 780.
    void OpenPicture(int width = 640, int height = 480)
    {
        ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"picture.png"_s, width, height)));
    }
    // The picture in a 900 x 800 window on the screen.
    void ShowPicture()
    {
        OpenPicture();
        m_view.resize(900, 800);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }
    // The layout for a client area of the given size, as the window would report it.
    void LayOut(int clientWidth, int clientHeight)
    {
        m_view.SetClientSize(clientWidth, clientHeight);
    }
    // As the Document page routes it: the view, then the file commands beside it.
    bool Enabled(int id)
    {
        CmdUI ui{id};
        return (m_view.OnUpdateCommand(ui) || m_files.OnUpdateCommand(ui)) && ui.enabled;
    }

    CChildViewImage m_view{m_doc};
    DocumentCommands m_files{m_view};
};

TEST_F(ImageViewTest, PlacesThePageAndItsScrollRanges)
{
    OpenPicture();
    ASSERT_EQ(m_view.ZoomCommand(), Cmd::kZoom100);
    struct Case {
        int clientWidth, clientHeight;
        QPoint origin;
        int horizontalMax, verticalMax; // the bars' last positions; 0 hides a bar
    };
    const Case cases[] = {
        {1000, 900, {80, 60}, 0, 0},   // smaller than the window: centred
        {500, 400, {0, 0}, 340, 380},  // range 0-839 with page 500, 0-779 with page 400
        {900, 400, {30, 0}, 0, 380},   // centred across, scrolled down
    };
    for (const Case& c : cases) {
        LayOut(c.clientWidth, c.clientHeight);
        EXPECT_EQ(QPoint(m_view.Mapping().pageLeft, m_view.Mapping().pageTop), c.origin) << c.clientWidth;
        EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), c.horizontalMax) << c.clientWidth;
        EXPECT_EQ(m_view.verticalScrollBar()->maximum(), c.verticalMax) << c.clientWidth;
        EXPECT_EQ(m_view.horizontalScrollBar()->pageStep(), c.clientWidth);
    }

    // Scrolled to the end, a larger window clamps the positions back.
    LayOut(500, 400);
    m_view.horizontalScrollBar()->setValue(1000);
    EXPECT_EQ(m_view.Mapping().scrollX, 340);
    EXPECT_EQ(m_view.Mapping().pageLeft, -340);
    LayOut(700, 400);
    EXPECT_EQ(m_view.Mapping().scrollX, 140);
}

TEST_F(ImageViewTest, FitsTheWindowWithinTheZoomLimits)
{
    OpenPicture();
    struct Case {
        int clientWidth, clientHeight;
        double zoom;
    };
    const Case cases[] = {{500, 400, 400.0 / 780}, {50, 50, 0.1}, {20000, 20000, 4.0}};
    for (const Case& c : cases) {
        m_view.SetClientSize(c.clientWidth, c.clientHeight);
        ASSERT_TRUE(m_view.OnCommand(Cmd::kZoomFit));
        EXPECT_DOUBLE_EQ(m_view.Mapping().zoom, c.zoom) << c.clientWidth;
        EXPECT_EQ(m_view.ZoomCommand(), Cmd::kZoomFit);
    }
    CmdUI fit{Cmd::kZoomFit};
    ASSERT_TRUE(m_view.OnUpdateCommand(fit));
    EXPECT_TRUE(fit.checked);
}

TEST_F(ImageViewTest, ZoomStepsMeetThePresetsOnlyWhereTheyLand)
{
    OpenPicture();
    LayOut(500, 400);
    struct Step {
        int command;
        int percent;
        int zoomCommand;
    };
    const Step steps[] = {
        {Cmd::kZoomOut, 90, -1}, {Cmd::kZoomOut, 80, -1}, {Cmd::kZoomOut, 70, -1}, {Cmd::kZoomOut, 60, -1},
        {Cmd::kZoomOut, 50, Cmd::kZoom50}, {Cmd::kZoomOut, 40, -1},
    };
    for (const Step& step : steps) {
        m_view.OnCommand(step.command);
        EXPECT_EQ(qRound(m_view.Mapping().zoom * 100), step.percent);
        EXPECT_EQ(m_view.ZoomCommand(), step.zoomCommand) << step.percent;
    }
    m_view.OnCommand(Cmd::kZoom400);
    m_view.OnCommand(Cmd::kZoomIn);
    EXPECT_DOUBLE_EQ(m_view.Mapping().zoom, 4.0);
    m_view.ZoomBy(-100); // the least zoom
    m_view.OnCommand(Cmd::kZoomOut);
    EXPECT_DOUBLE_EQ(m_view.Mapping().zoom, 0.1);
    EXPECT_EQ(m_view.Mapping().pageWidth, 84);
}

TEST_F(ImageViewTest, ZoomingAtAPointKeepsItUnderTheCursor)
{
    OpenPicture();
    LayOut(500, 400);
    m_view.horizontalScrollBar()->setValue(100);
    m_view.verticalScrollBar()->setValue(50);
    const QPoint client(200, 150);
    const QPoint page = m_view.ClientToPage(client);
    EXPECT_EQ(page, QPoint(300, 200));
    m_view.ZoomAt(page, client, 2);
    EXPECT_EQ(qRound(m_view.Mapping().zoom * 100), 120);
    EXPECT_EQ(m_view.ClientToPage(client), page);

    // The wheel with Ctrl does the same at the cursor, a notch a step.
    QWheelEvent wheel(QPointF(client), QPointF(m_view.mapToGlobal(client)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view.viewport(), &wheel);
    EXPECT_EQ(qRound(m_view.Mapping().zoom * 100), 100);
    EXPECT_EQ(m_view.ClientToPage(client), page);
}

TEST_F(ImageViewTest, KeysAndWheelScroll)
{
    OpenPicture();
    LayOut(500, 400);
    struct Press {
        Qt::Key key;
        QPoint scroll;
    };
    const Press presses[] = {
        {Qt::Key_Down, {0, 32}}, {Qt::Key_Right, {32, 32}}, {Qt::Key_PageDown, {32, 380}},
        {Qt::Key_Home, {32, 0}}, {Qt::Key_End, {32, 380}}, {Qt::Key_Left, {0, 380}}, {Qt::Key_Up, {0, 348}},
    };
    for (const Press& press : presses) {
        QTest::keyClick(&m_view, press.key);
        EXPECT_EQ(QPoint(m_view.Mapping().scrollX, m_view.Mapping().scrollY), press.scroll) << press.key;
        EXPECT_EQ(QPoint(m_view.Mapping().pageLeft, m_view.Mapping().pageTop), -press.scroll);
    }
    // One notch down scrolls the system's lines of 32 pixels.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view.viewport(), &wheel);
    EXPECT_EQ(m_view.Mapping().scrollY, 348 - 32 * QApplication::wheelScrollLines());
}

TEST_F(ImageViewTest, EmptyDocumentDisablesItsCommandsAndResetKeepsTheStartState)
{
    for (const int id : {Cmd::kZoomIn, Cmd::kZoom100, Cmd::kZoomFit, Cmd::kFileSave, Cmd::kFilePrint,
                         Cmd::kCopyDocument, Cmd::kEditUndo, Cmd::kToolSelect, Cmd::kToolZoom,
                         Cmd::kRecentScaleFirst})
        EXPECT_FALSE(Enabled(id)) << id;
    OpenPicture();
    for (const int id : {Cmd::kZoomIn, Cmd::kZoom100, Cmd::kFileSave, Cmd::kFileSaveAs, Cmd::kFilePrint,
                         Cmd::kFilePrintPreview, Cmd::kCopyDocument})
        EXPECT_TRUE(Enabled(id)) << id;
    // The tools need a page; the shape commands a selected shape.
    EXPECT_TRUE(Enabled(Cmd::kToolPencil));
    EXPECT_FALSE(Enabled(Cmd::kProperties));

    m_view.OnCommand(Cmd::kZoom300);
    m_view.Reset();
    EXPECT_TRUE(m_doc.m_empty);
    EXPECT_EQ(m_view.ZoomCommand(), -1);
    EXPECT_EQ(m_view.Mapping().zoom, 1.0);
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect);
    EXPECT_EQ(m_view.Defaults().font.name, u"Verdana"_s);
    EXPECT_EQ(m_view.Defaults().measureColor, 255u);
}

// What the window shows: the background around the page, the white margins and
// the image, at a zoom drawn in place and at one drawn from a reduced copy.
TEST_F(ImageViewTest, PaintsThePageAtEveryZoom)
{
    const QColor green(40, 160, 90);
    OpenPicture(200, 100); // page 400 x 400
    m_view.resize(900, 900);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    const QRgb background = m_view.viewport()->palette().color(QPalette::Dark).rgb();
    for (const int command : {Cmd::kZoom100, Cmd::kZoom200, Cmd::kZoom50}) {
        m_view.OnCommand(command);
        const QImage shot = m_view.viewport()->grab().toImage();
        const double zoom = m_view.Mapping().zoom;
        auto at = [&](double pageX, double pageY) {
            return shot.pixel(m_view.Mapping().pageLeft + int(pageX * zoom), m_view.Mapping().pageTop + int(pageY * zoom));
        };
        EXPECT_EQ(at(200, 150), green.rgb()) << command;         // inside the image
        EXPECT_EQ(at(50, 50), qRgb(255, 255, 255)) << command; // margin
        EXPECT_EQ(shot.pixel(2, 2), background) << command;
        EXPECT_EQ(at(400 + 20 / zoom, 200), background) << command;
    }
}

// The scale bar the settings ask for is drawn over the picture on screen, and goes with them.
TEST_F(ImageViewTest, PaintsTheScaleBarTheSettingsAskFor)
{
    const auto saved = std::pair{g_album->scaleBarShown, g_album->scaleBarCorner};
    const auto restore = qScopeGuard([saved] { std::tie(g_album->scaleBarShown, g_album->scaleBarCorner) = saved; });
    OpenPicture(200, 100);
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({110, 190}, {120, 190}); // 10 px per unit: a 2-unit bar of 20 px
    scale->size = 1;
    scale->unit = u"mm"_s;
    m_doc.AddShape(std::move(scale));
    m_doc.RefreshMeasurements();
    m_view.resize(900, 900);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.OnCommand(Cmd::kZoom200);
    const auto shown = [this] {
        const QImage shot = m_view.viewport()->grab().toImage();
        const PageMapping& map = m_view.Mapping(); // the bar's middle, 6 px in from the picture's corner
        return shot.pixel(map.pageLeft + int(116 * map.zoom), map.pageTop + int(107.5 * map.zoom));
    };
    g_album->scaleBarCorner = 0;
    g_album->scaleBarShown = 0;
    EXPECT_EQ(shown(), qRgb(40, 160, 90));
    g_album->scaleBarShown = 1;
    EXPECT_EQ(shown(), qRgb(255, 255, 255));
}

// A new image version of the same size (a correction, an undo) shows at once, whether
// the view draws a reduced copy (below 100 %) or an upright one.
TEST_F(ImageViewTest, CopiesOfThePictureFollowTheCurrentImage)
{
    OpenPicture(400, 300);
    m_view.resize(900, 900);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    int shade = 0;
    for (const int command : {Cmd::kZoom50, Cmd::kZoom100}) {
        m_view.OnCommand(command);
        const QPoint middle(m_view.Mapping().pageLeft + int(300 * m_view.Mapping().zoom), m_view.Mapping().pageTop + int(250 * m_view.Mapping().zoom));
        for (int version = 0; version < 2; ++version) {
            const QRgb color = qRgb(200, 10 + 40 * shade++, 10);
            auto image = std::make_unique<CMyImage>();
            ASSERT_TRUE(image->Create(400, 300, 32));
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x)
                    image->SetPixel(x, y, qRed(color) | qGreen(color) << 8 | qBlue(color) << 16);
            m_doc.PopImage(m_doc.CurrentImage());
            ASSERT_TRUE(m_doc.PushImage(std::move(image)));
            EXPECT_EQ(m_view.viewport()->grab().toImage().pixel(middle), color) << command;
        }
    }
}

// Corrections and their undo and redo show at once at a zoom drawn from a halved copy
// (25 %) and at one resampled from the picture itself (75 %).
TEST_F(ImageViewTest, ReducedPictureFollowsCorrectionsAndUndo)
{
    OpenPicture(800, 600);
    m_view.resize(900, 900);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    EffectParams grey;
    grey.grayscale = 1;
    for (const int command : {Cmd::kZoom25, Cmd::kZoom75}) {
        m_view.OnCommand(command);
        const PageMapping& map = m_view.Mapping();
        const QPoint middle(map.pageLeft + int(500 * map.zoom), map.pageTop + int(400 * map.zoom));
        auto shown = [&] { return QColor(m_view.viewport()->grab().toImage().pixel(middle)); };
        auto current = [this] {
            const int bgr = m_doc.CurrentImage()->GetPixel(400, 300);
            return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        };
        const QColor before = shown();
        EXPECT_EQ(before, current()) << command;
        m_doc.ApplyCorrections(grey);
        EXPECT_NE(current(), before) << command;
        EXPECT_EQ(shown(), current()) << command;
        ASSERT_TRUE(m_doc.Undo());
        EXPECT_EQ(shown(), before) << command;
        ASSERT_TRUE(m_doc.Redo());
        EXPECT_EQ(shown(), current()) << command;
        ASSERT_TRUE(m_doc.Undo());
    }
}

// At 25 % the page shows what a smooth reduction of the whole picture gives, even for
// detail finer than a screen pixel that sampling would turn into stripes.
TEST_F(ImageViewTest, QuarterZoomMatchesASmoothReduction)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 2 * 255, y * 255 / 599, (x / 3 + y / 5) % 2 * 255));
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->LoadFromPicture(picture));
    ASSERT_TRUE(m_doc.PushImage(std::move(image)));
    m_doc.MarkLoaded(false);
    m_view.resize(900, 900);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.OnCommand(Cmd::kZoom25);
    const PageMapping& map = m_view.Mapping();
    const QImage shot = m_view.viewport()->grab().toImage().copy(map.pageLeft + 25, map.pageTop + 25, 200, 150);
    const QImage smooth = picture.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb a = shot.pixel(x, y), b = smooth.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 3);
}

// Every depth a document may hold shows its colours, read in place or through a copy.
TEST_F(ImageViewTest, PaintsEveryBitmapDepth)
{
    m_view.resize(700, 700);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    const QRgb yellow = qRgb(255, 255, 0); // whole channels: exact at every depth
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        for (const int rowOrder : {1, -1}) { // bottom-up, top-down
            m_doc.Clear();
            auto image = std::make_unique<CMyImage>();
            ASSERT_TRUE(image->Create(60, 40 * rowOrder, bits));
            if (RgbQuad* table = image->ColorTable()) {
                table[1] = {uint8_t(qBlue(yellow)), uint8_t(qGreen(yellow)), uint8_t(qRed(yellow)), 0};
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 60; ++x)
                        image->SetIndex(x, y, y < 20 ? 1 : 0);
            } else {
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 60; ++x)
                        image->SetPixel(x, y, qRed(yellow) | qGreen(yellow) << 8 | qBlue(yellow) << 16);
            }
            ASSERT_TRUE(m_doc.PushImage(std::move(image)));
            m_doc.m_empty = false;
            // 75 % resamples the picture itself, 50 % draws a halved copy.
            for (const int command : {Cmd::kZoom100, Cmd::kZoom200, Cmd::kZoom50, Cmd::kZoom75}) {
                m_view.OnCommand(command);
                const QImage shot = m_view.viewport()->grab().toImage();
                auto at = [&](int x, int y) {
                    return shot.pixel(m_view.Mapping().pageLeft + int((100 + x) * m_view.Mapping().zoom),
                                      m_view.Mapping().pageTop + int((100 + y) * m_view.Mapping().zoom));
                };
                EXPECT_EQ(at(30, 5), yellow) << bits << " bits, order " << rowOrder << ", zoom " << command;
                EXPECT_EQ(at(30, 35), qRgb(0, 0, 0)) << bits << " bits, order " << rowOrder << ", zoom " << command;
            }
        }
    }
}

// A picture opened from a file keeps its rows top-down, one read from a document bottom-up:
// the view shows both alike, pixel for pixel, at every kind of zoom.
TEST_F(ImageViewTest, TopDownAndBottomUpRowsPaintAlike)
{
    m_view.resize(640, 480);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    const int width = 701, height = 503; // larger than the view from 100 % up
    std::map<int, QImage> shots[2];
    for (const int rowOrder : {1, -1}) {
        m_doc.Clear();
        auto image = std::make_unique<CMyImage>();
        ASSERT_TRUE(image->Create(width, height * rowOrder, 32));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetPixel(x, y, uint32_t(x * 255 / width) | uint32_t(y * 255 / height) << 8 | uint32_t((x ^ y) & 0xFF) << 16);
        ASSERT_TRUE(m_doc.PushImage(std::move(image)));
        m_doc.m_empty = false;
        for (const int command : {Cmd::kZoom100, Cmd::kZoom200, Cmd::kZoom75, Cmd::kZoom50, Cmd::kZoom25}) {
            m_view.OnCommand(command);
            // Scrolled into the middle, where only a part of the rows is shown.
            m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->maximum() / 2 + 3);
            m_view.verticalScrollBar()->setValue(m_view.verticalScrollBar()->maximum() / 2 + 5);
            shots[rowOrder > 0][command] = m_view.viewport()->grab().toImage();
        }
    }
    for (const auto& [command, shot] : shots[0]) {
        const QImage& other = shots[1][command];
        ASSERT_EQ(shot.size(), other.size());
        int worst = 0, differ = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb a = shot.pixel(x, y), b = other.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                differ += d != 0;
            }
        // 75 % resamples the picture itself, bottom-up rows through a flip, which Qt's filter
        // rounds a unit apart here and there; everything else is drawn the same.
        EXPECT_LE(worst, command == Cmd::kZoom75 ? 1 : 0) << "zoom command " << command << ", " << differ << " pixels differ";
    }
}

// Nothing of the window is left unpainted, whichever way the page's edges and the
// image's round at a zoom.
TEST_F(ImageViewTest, LeavesNoPixelUnpaintedAtAnyZoom)
{
    OpenPicture(203, 101);
    m_view.resize(700, 600);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.ZoomBy(-100); // the least zoom
    for (int step = 0; step < 40; ++step) {
        m_view.ZoomBy(step == 0 ? 0 : 1);
        m_view.horizontalScrollBar()->setValue(37);
        m_view.verticalScrollBar()->setValue(53);
        QImage shot(m_view.viewport()->size(), QImage::Format_RGB32);
        shot.fill(Qt::magenta);
        m_view.viewport()->render(&shot);
        int unpainted = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                unpainted += shot.pixel(x, y) == qRgb(255, 0, 255);
        EXPECT_EQ(unpainted, 0) << "zoom " << m_view.Mapping().zoom;
    }
}

// The view keeps its shapes' pixels from one paint to the next: whatever happens to a
// shape (a move, a colour or width edit, their undo), what it shows is what drawing the
// page afresh shows, at 1:1 and at a zoom that lands between pixels.
TEST_F(ImageViewTest, KeptShapePixelsFollowEveryChange)
{
    ASSERT_NO_FATAL_FAILURE(ShowPicture());
    auto polygon = std::make_unique<CPolygon>();
    for (QPoint corner : {QPoint(300, 200), QPoint(420, 230), QPoint(440, 330), QPoint(330, 360), QPoint(280, 290)})
        polygon->AppendPoint(corner);
    polygon->lineWidth = 3;
    polygon->completed = 1;
    polygon->text.clear();
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->SetPoints({450, 250}, {560, 330});
    ellipse->lineWidth = 2;
    ellipse->completed = 1;
    CShape* area = m_doc.AdoptShape(std::move(polygon));
    CShape* ring = m_doc.AdoptShape(std::move(ellipse));
    ASSERT_TRUE(m_doc.AddShape(area) && m_doc.AddShape(ring));

    // The window's pixels over the shapes, well inside the picture, drawn by the view or
    // by the page alone onto the same place.
    auto region = [&] {
        const PageMapping& map = m_view.Mapping();
        return QRectF(map.pageLeft + 250 * map.zoom, map.pageTop + 150 * map.zoom, 400 * map.zoom, 300 * map.zoom)
            .toAlignedRect();
    };
    auto shown = [&] {
        QImage shot(m_view.viewport()->size(), QImage::Format_RGB32);
        m_view.viewport()->render(&shot);
        return shot.copy(region());
    };
    auto afresh = [&] {
        QImage page(m_view.viewport()->size(), QImage::Format_RGB32);
        {
            QPainter painter(&page);
            painter.translate(m_view.Mapping().pageLeft, m_view.Mapping().pageTop);
            painter.scale(m_view.Mapping().zoom, m_view.Mapping().zoom);
            Graphics graphics(painter);
            m_doc.Render(graphics, false);
        }
        return page.copy(region());
    };
    auto client = [&](QPoint page) {
        const PageMapping& map = m_view.Mapping();
        return QPoint(map.pageLeft + qRound(page.x() * map.zoom), map.pageTop + qRound(page.y() * map.zoom));
    };
    for (const auto& [command, zoom] : {std::pair{Cmd::kZoom100, "100 %"}, std::pair{Cmd::kZoom75, "75 %"}}) {
        m_view.OnCommand(command);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown() == afresh()) << "first paint, zoom " << zoom;
        EXPECT_TRUE(shown() == afresh()) << "kept, zoom " << zoom;

        // Dragged by its inside with the selection tool, then edited as its dialog does.
        QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, client({360, 290}));
        QTest::mouseMove(m_view.viewport(), client({380, 300}));
        EXPECT_TRUE(shown() == afresh()) << "dragging, zoom " << zoom;
        QTest::mouseMove(m_view.viewport(), client({397, 311}));
        QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, client({397, 311}));
        ASSERT_EQ(area->bounds.left, 280 + 37);
        EXPECT_TRUE(shown() == afresh()) << "moved, zoom " << zoom;
        QString before = area->GetState();
        area->color = 0x00C000;
        RecordShapeEdit(m_doc, *area, before);
        EXPECT_TRUE(shown() == afresh()) << "recoloured, zoom " << zoom;
        before = ring->GetState();
        ring->lineWidth = 5;
        RecordShapeEdit(m_doc, *ring, before);
        EXPECT_TRUE(shown() == afresh()) << "widened, zoom " << zoom;
        for (const char* step : {"width undone", "colour undone", "move undone"}) {
            m_view.Undo();
            EXPECT_TRUE(shown() == afresh()) << step << ", zoom " << zoom;
        }
        ASSERT_EQ(area->bounds.left, 280);
        ASSERT_EQ(ring->lineWidth, 2);
    }
    // Scrolled at 200 %, what stays in the window is found again, shifted.
    m_view.OnCommand(Cmd::kZoom200);
    QCoreApplication::processEvents();
    for (int step = 0; step < 4; ++step) {
        m_view.horizontalScrollBar()->setValue(300 + 37 * step);
        m_view.verticalScrollBar()->setValue(150 + 23 * step);
        EXPECT_TRUE(shown() == afresh()) << "scrolled " << step;
    }
}

// A repaint of part of the window skips the text that cannot reach it: tile by tile over
// the labels and a text box, at two zooms, each part shows what the whole window shows.
TEST_F(ImageViewTest, RepaintingPartOfTheWindowShowsWhatTheWholeShows)
{
    ASSERT_NO_FATAL_FAILURE(ShowPicture());
    auto polygon = std::make_unique<CPolygon>();
    for (QPoint corner : {QPoint(300, 200), QPoint(420, 230), QPoint(380, 300)})
        polygon->AppendPoint(corner);
    polygon->text = u"123,45 µm² (0,5 %)"_s;
    polygon->italic = 1;
    auto ruler = std::make_unique<CRuler>();
    ruler->SetPoints({250, 380}, {420, 330});
    ruler->text = u"12,34 µm"_s;
    auto box = std::make_unique<CComment>();
    box->SetPoints({440, 220}, {560, 300});
    box->text = u"Cellules en division\r\nobservées au grossissement 40"_s;
    for (auto* shape : std::initializer_list<CShape*>{polygon.get(), ruler.get(), box.get()})
        shape->completed = 1;
    ASSERT_TRUE(m_doc.AddShape(std::move(polygon)) && m_doc.AddShape(std::move(ruler)) &&
                m_doc.AddShape(std::move(box)));

    for (int command : {Cmd::kZoom100, Cmd::kZoom75}) {
        m_view.OnCommand(command);
        QCoreApplication::processEvents();
        const PageMapping& map = m_view.Mapping();
        QImage whole(m_view.viewport()->size(), QImage::Format_RGB32);
        m_view.viewport()->render(&whole);
        const QRect around = QRectF(map.pageLeft + 200 * map.zoom, map.pageTop + 150 * map.zoom, 400 * map.zoom,
                                    280 * map.zoom).toAlignedRect();
        for (int y = around.top(); y < around.bottom(); y += 14) {
            for (int x = around.left(); x < around.right(); x += 14) {
                const QRect tile(x, y, 14, 14);
                QImage part(m_view.viewport()->size(), QImage::Format_RGB32);
                part.fill(Qt::magenta);
                m_view.viewport()->render(&part, tile.topLeft(), QRegion(tile)); // placed where it shows
                EXPECT_TRUE(part.copy(tile) == whole.copy(tile)) << "tile at " << x << ", " << y << ", zoom "
                                                                 << map.zoom;
            }
        }
    }
}

} // namespace

// The status bar's read-out at 400 %: a picture pixel spans four screen pixels, so the
// pixel under the pointer is the one whose square holds the point, not the nearest corner.
TEST_F(ImageViewTest, ReadsOutThePixelUnderThePointer)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(10 * x, 20 * y, 200));
    const QString path = m_dir.filePath(u"gradient.png"_s);
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(m_files.OpenFile(path));
    m_view.resize(900, 800);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.OnCommand(Cmd::kZoom400);
    m_view.horizontalScrollBar()->setValue(0);
    m_view.verticalScrollBar()->setValue(0);
    const PageMapping& mapping = m_view.Mapping();
    ASSERT_EQ(mapping.zoom, 4.0);

    QString shown = u"unset"_s;
    QObject::connect(&m_view, &CChildViewImage::ReadoutChanged, &m_view, [&](const QString& text) { shown = text; });
    QWidget* port = m_view.viewport();
    const auto moveTo = [&](QPointF page) {
        const QPointF client(mapping.pageLeft + page.x() * 4, mapping.pageTop + page.y() * 4);
        QMouseEvent move(QEvent::MouseMove, client, port->mapToGlobal(client), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
    };
    PaintCounter paints;
    port->installEventFilter(&paints);
    QCoreApplication::processEvents();
    paints.paints = 0;

    struct Case {
        QPointF page;
        QString text; // empty off the picture
    };
    const Case cases[] = {
        {{101.75, 101.25}, u"x 1  y 1 pixels    R 10  V 20  B 200  gris 38"_s}, // rounding would say x 2
        {{100.0, 100.0}, u"x 0  y 0 pixels    R 0  V 0  B 200  gris 23"_s},     // the first pixel's corner
        {{107.99, 105.99}, u"x 7  y 5 pixels    R 70  V 100  B 200  gris 102"_s}, // the last pixel
        {{99.75, 103.0}, QString()},                                              // in the margin
        {{108.0, 103.0}, QString()},                                              // just past the right edge
        {{103.0, 106.0}, QString()},                                              // just past the bottom
    };
    for (const Case& c : cases) {
        shown = u"unset"_s;
        moveTo({c.page.x() - 1, c.page.y() - 1}); // from elsewhere, so every case announces
        moveTo(c.page);
        EXPECT_EQ(shown, c.text) << c.page.x() << ", " << c.page.y();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.paints, 0);

    // With a scale of 5 pixels per millimetre the position is in millimetres, unrounded
    // to a pixel: 1.75 pixels are 0.35 mm.
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({100, 100}, {110, 100});
    scale->size = 2;
    scale->unit = u"mm"_s;
    m_doc.AddShape(std::move(scale));
    m_doc.RefreshMeasurements();
    QCoreApplication::processEvents();
    const int paintedBefore = paints.paints; // the scale itself
    moveTo({101.75, 102.5});
    EXPECT_EQ(shown, u"x 0,35  y 0,5 mm    R 10  V 40  B 200  gris 49"_s);

    // Leaving the picture's window empties it; none of this repainted the page.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(port, &leave);
    EXPECT_EQ(shown, QString());
    QCoreApplication::processEvents();
    port->removeEventFilter(&paints);
    EXPECT_EQ(paints.paints, paintedBefore);
}
