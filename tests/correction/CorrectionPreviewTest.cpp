#include "PaneTesting.h"
#include "TestSupport.h"
#include "app/CommandIds.h"
#include "correction/ImagePane.h"
#include "document/CDoc.h"
#include "view/CChildViewImage.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace PaneTesting;

namespace {

// The pane and the image view side by side, the pane's previews going to the view as the
// main window wires them, over a document holding a 24-bit picture with edges and gradients.
class CorrectionPreviewTest : public ::testing::Test {
protected:
    CorrectionPreviewTest()
    {
        QObject::connect(&m_pane, &ImagePane::PreviewChanged, &m_view, &CChildViewImage::SetCorrectionPreview);
        m_pane.resize(290, 400);
        m_pane.show();
    }
    void Open(int width, int height, QSize window, int zoomCommand)
    {
        m_doc.Clear();
        auto image = std::make_unique<CMyImage>();
        ASSERT_TRUE(image->Create(width, height, 24));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetPixel(x, y, uint32_t((x * 7) & 0xFF) | uint32_t((y * 5) & 0xFF) << 8
                                          | uint32_t((x / 8 + y / 8) % 2 * 200) << 16);
        ASSERT_TRUE(m_doc.PushImage(std::move(image)));
        m_doc.MarkLoaded(false);
        m_view.OnCommand(zoomCommand);
        m_view.resize(window);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        QCoreApplication::processEvents(); // the scroll bars come and go through queued layouts
        m_before = Shot();
        m_base = Pixels(*m_doc.CurrentImage());
    }

    QImage Shot() { return m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QByteArray Pixels(const CMyImage& image)
    {
        return QByteArray(reinterpret_cast<const char*>(image.PackedData()), image.PackedBytes());
    }

    // Waits until the view holds the full part for the pane's settings.
    bool WaitForPreview() { return WaitForPart(RecordFromControls(m_pane.Controls())); }
    bool WaitForPart(const EffectParams& asked)
    {
        return QTest::qWaitFor([&] {
            const CorrectionPreview::Frame& frame = m_view.Preview().Latest();
            return m_view.CorrectionPreviewRecord() == asked && frame.record == asked && frame.shrink == 1
                   && !frame.picture.isNull();
        }, 5000);
    }

    // The document as it was opened: one version, nothing to undo, not modified.
    void ExpectUntouched(const char* when)
    {
        EXPECT_EQ(m_doc.m_images.size(), 1u) << when;
        EXPECT_FALSE(m_doc.CanUndo()) << when;
        EXPECT_FALSE(m_doc.m_modified) << when;
        EXPECT_EQ(Pixels(*m_doc.CurrentImage()), m_base) << when;
    }

    InterfaceLanguage m_french{false};
    UnitDpi m_dpi;
    CDoc m_doc;
    CChildViewImage m_view{m_doc};
    ImagePane m_pane{m_doc};
    QImage m_before;
    QByteArray m_base;
};

// The mean difference of the colour channels of two shots of the same size.
double MeanDifference(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

} // namespace

// During a drag the view shows the correction while the document stays as it was; letting
// go records one version, which at 100 % looks exactly as the preview did (the part covers
// the whole picture, so even its edges filter alike). The sketch case previews from the
// base image under an already sketched version.
TEST_F(CorrectionPreviewTest, DragPreviewsThenLetGoRecordsOnce)
{
    struct Case {
        const char* name;
        int slider; // brightness, contrast, sharpness
        bool right;
        bool sketchFirst;
    };
    const Case cases[] = {
        {"brighter", 0, true, false},
        {"blurred", 2, false, false},
        {"sharper", 2, true, false},
        {"flatter, sketched", 1, false, true},
    };
    for (const Case& c : cases) {
        Open(240, 160, QSize(500, 520), Cmd::kZoom100);
        size_t versions = 1;
        if (c.sketchFirst) {
            QTest::mouseClick(m_pane.SketchBox(), Qt::LeftButton, {}, QPoint(6, m_pane.SketchBox()->height() / 2));
            ASSERT_EQ(m_doc.m_images.size(), 2u) << c.name;
            versions = 2;
            m_before = Shot();
        }
        QSlider* const sliders[3] = {m_pane.BrightnessSlider(), m_pane.ContrastSlider(), m_pane.SharpnessSlider()};
        QSlider* slider = sliders[c.slider];
        const auto [press, end] = DragThumbToEnd(slider, c.right);
        ASSERT_TRUE(WaitForPreview()) << c.name;
        const QImage during = Shot();
        EXPECT_NE(during, m_before) << c.name;
        EXPECT_EQ(m_doc.m_images.size(), versions) << c.name;
        EXPECT_EQ(m_doc.CanUndo(), c.sketchFirst) << c.name;
        if (!c.sketchFirst)
            ExpectUntouched(c.name);

        QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
        ASSERT_EQ(m_doc.m_images.size(), versions + 1) << c.name;
        EXPECT_FALSE(m_view.CorrectionPreviewRecord()) << c.name;
        EXPECT_EQ(Shot(), during) << c.name;
        ASSERT_TRUE(m_doc.Undo()) << c.name;
        EXPECT_EQ(Shot(), m_before) << c.name;
    }
}

// Escape during a drag, or a thumb brought back to where it started, shows the document's
// picture again and records nothing when the button is let go.
TEST_F(CorrectionPreviewTest, CancelledOrReturnedDragLeavesNothing)
{
    Open(240, 160, QSize(500, 520), Cmd::kZoom100);
    QSlider* slider = m_pane.ContrastSlider();
    slider->setFocus();
    auto [press, end] = DragThumbToEnd(slider);
    ASSERT_TRUE(WaitForPreview());
    QTest::keyClick(slider, Qt::Key_Escape);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FALSE(m_view.CorrectionPreviewRecord());
    EXPECT_EQ(Shot(), m_before);
    QTest::mouseMove(slider, end - QPoint(20, 0)); // the thumb stays put till the button is up
    EXPECT_EQ(slider->value(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
    QTest::qWait(20);
    ExpectUntouched("after Escape");

    std::tie(press, end) = DragThumbToEnd(slider);
    ASSERT_TRUE(WaitForPreview());
    QTest::mouseMove(slider, press);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FALSE(m_view.CorrectionPreviewRecord());
    EXPECT_EQ(Shot(), m_before);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, press);
    QTest::qWait(20);
    ExpectUntouched("after the way back");
}

// Zoomed in or out over a large picture, the part made is what the window shows (at the
// scale shown, never above the picture's own pixels) plus the filters' reach, not the picture,
// and it looks as the version then does.
TEST_F(CorrectionPreviewTest, OnlyThePartInViewIsComputed)
{
    struct Case {
        int zoomCommand;
        double zoom;
    };
    const Case cases[] = {{Cmd::kZoom400, 4.0}, {Cmd::kZoom200, 2.0}, {Cmd::kZoom50, 0.5}, {Cmd::kZoom25, 0.25}};
    for (const Case& c : cases) {
        Open(1600, 1200, QSize(320, 240), c.zoomCommand);
        for (QScrollBar* bar : {m_view.horizontalScrollBar(), m_view.verticalScrollBar()})
            bar->setValue(bar->maximum() / 2);
        QSlider* slider = m_pane.SharpnessSlider();
        const auto [press, end] = DragThumbToEnd(slider, false); // blur 10 reaches farthest
        ASSERT_TRUE(WaitForPreview()) << c.zoom;
        const QSize window = m_view.viewport()->size();
        const double scale = std::min(c.zoom, 1.0);
        // In part pixels: the window at the zoom, the blur's 3σ and the sketch's pixel around it.
        const QSize shown(int(std::ceil(window.width() * scale / c.zoom)), int(std::ceil(window.height() * scale / c.zoom)));
        const int reach = int(std::ceil(3 * 5 * scale)) + 2;
        const QSize part = m_view.Preview().Latest().picture.size();
        EXPECT_GE(part.width(), shown.width()) << c.zoom;
        EXPECT_GE(part.height(), shown.height()) << c.zoom;
        EXPECT_LE(part.width(), shown.width() + 2 * reach + 2) << c.zoom;
        EXPECT_LE(part.height(), shown.height() + 2 * reach + 2) << c.zoom;
        const QImage during = Shot();
        ExpectUntouched("zoomed");
        QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
        EXPECT_EQ(m_doc.m_images.size(), 2u) << c.zoom;
        // From 100 % up the part is the version's pixels; below, blurred as much as the version
        // looks at that zoom (with the radius left unscaled the difference is 15 to 26 levels).
        const QImage recorded = Shot();
        EXPECT_GT(MeanDifference(m_before, recorded), 50) << c.zoom;
        if (c.zoom >= 1)
            EXPECT_EQ(during, recorded) << c.zoom;
        else
            EXPECT_LT(MeanDifference(during, recorded), 2.0) << c.zoom;
    }
}

// The document closed during a drag: the view shows the empty page, the part under way is
// dropped, and letting go records nothing.
TEST_F(CorrectionPreviewTest, TheDocumentClosedDuringADrag)
{
    Open(1600, 1200, QSize(500, 400), Cmd::kZoom50);
    QSlider* slider = m_pane.SharpnessSlider();
    const auto [press, end] = DragThumbToEnd(slider, false);
    ASSERT_TRUE(WaitForPreview());
    QTest::mouseMove(slider, end + QPoint(30, 0));
    QCoreApplication::processEvents(); // the paint that asks for a part for this setting
    m_doc.Clear();
    QTest::qWait(200); // the part under way ends meanwhile
    QImage empty(m_view.viewport()->size(), QImage::Format_RGB32);
    empty.fill(m_view.viewport()->palette().color(QPalette::Dark));
    EXPECT_EQ(Shot(), empty);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
    QTest::qWait(20);
    EXPECT_TRUE(m_doc.m_images.empty());
    EXPECT_FALSE(m_doc.CanUndo());
}

// Settings asked for while a part is being made get a part at half the scale first, then the
// full one once they stay; the settings in between are never made.
TEST_F(CorrectionPreviewTest, SettingsAskedWhileBusyComeCoarseThenFull)
{
    struct Case {
        int zoomCommand;
        QSize full; // the full part: the window's share of the picture
    };
    const Case cases[] = {{Cmd::kZoom100, QSize(240, 160)}, {Cmd::kZoom50, QSize(400, 300)}};
    for (const Case& c : cases) {
        Open(800, 600, QSize(500, 520), c.zoomCommand);
        struct Made {
            EffectParams record;
            int shrink;
            QSize size;
        };
        std::vector<Made> made;
        const QMetaObject::Connection watch = QObject::connect(&m_view.Preview(), &CorrectionPreview::FrameReady, [&] {
            const CorrectionPreview::Frame& frame = m_view.Preview().Latest();
            made.push_back({frame.record, frame.shrink, frame.picture.size()});
        });
        const EffectParams first = RecordFromControls({0, 40, -100, false, true});
        const EffectParams skipped = RecordFromControls({0, 50, -100, false, true});
        const EffectParams last = RecordFromControls({0, 60, -100, false, true});
        for (const EffectParams& record : {first, skipped, last})
            m_view.SetCorrectionPreview(record);
        ASSERT_TRUE(WaitForPart(last)) << c.zoomCommand;
        QObject::disconnect(watch);
        ASSERT_EQ(made.size(), 3u) << c.zoomCommand;
        EXPECT_TRUE(made[0].record == first && made[0].shrink == 1) << c.zoomCommand;
        EXPECT_TRUE(made[1].record == last && made[1].shrink == 2) << c.zoomCommand;
        EXPECT_TRUE(made[2].record == last && made[2].shrink == 1) << c.zoomCommand;
        // Half as wide and high, give or take the filters' reach.
        EXPECT_NEAR(made[1].size.width(), made[2].size.width() / 2, 12) << c.zoomCommand;
        EXPECT_NEAR(made[1].size.height(), made[2].size.height() / 2, 12) << c.zoomCommand;
        m_view.SetCorrectionPreview(std::nullopt);
        EXPECT_EQ(Shot(), m_before) << c.zoomCommand;
    }
}
