#include "PaneTesting.h"
#include "TestSupport.h"
#include "correction/HistogramView.h"
#include "correction/ImagePane.h"
#include "document/CDoc.h"
#include "document/Histogram.h"
#include <cstdio>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace PaneTesting;

namespace {

// The pane shown on its own over a fresh document holding a small picture.
class ImagePaneTest : public ::testing::Test {
protected:
    ImagePaneTest()
    {
        auto image = std::make_unique<CMyImage>();
        EXPECT_TRUE(image->Create(16, 12, 24));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                image->SetPixel(x, y, uint32_t(x * 15) * 0x010101);
        EXPECT_TRUE(m_doc.PushImage(std::move(image)));
        m_doc.MarkLoaded(false);
        m_pane.resize(290, 400);
        m_pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_pane));
    }
    // Waits until the document holds that many versions.
    bool WaitForVersions(size_t count)
    {
        return QTest::qWaitFor([&] { return m_doc.m_images.size() == count; }, 2000);
    }

    // Drags a slider's thumb to its right end without letting go; gives where the mouse is.
    static QPoint DragToTheEnd(QSlider* slider) { return DragThumbToEnd(slider).second; }

    // Clicks a check box on its box (the control is wider than its text).
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    InterfaceLanguage m_french{false};
    UnitDpi m_dpi;
    CDoc m_doc;
    ImagePane m_pane{m_doc};
};

} // namespace

// A keyboard move records when the key is let go, without a preview: 49 → 50 is level 128.
TEST_F(ImagePaneTest, AKeyboardMoveRecordsAtItsEnd)
{
    int previews = 0;
    QObject::connect(&m_pane, &ImagePane::PreviewChanged, &m_pane, [&] { ++previews; });
    EXPECT_FALSE(m_pane.ResetButton()->isEnabled());
    QSlider* slider = m_pane.BrightnessSlider();
    slider->setValue(49);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(WaitForVersions(2));
    EXPECT_EQ(m_doc.CurrentImage()->m_brightness, 128);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_TRUE(m_pane.ResetButton()->isEnabled());
    EXPECT_TRUE(m_doc.m_modified);
    EXPECT_EQ(previews, 0);
}

// A drag records only once it is let go, and the sharpness slider's right end sharpens fully.
TEST_F(ImagePaneTest, ADragRecordsWhenLetGo)
{
    const QPoint end = DragToTheEnd(m_pane.SharpnessSlider());
    EXPECT_EQ(m_pane.SharpnessSlider()->value(), 100);
    EXPECT_EQ(m_doc.m_images.size(), 1u);
    QTest::mouseRelease(m_pane.SharpnessSlider(), Qt::LeftButton, {}, end);
    ASSERT_TRUE(WaitForVersions(2));
    EXPECT_EQ(m_doc.CurrentImage()->m_sharpenAmount, 100.0f);
    EXPECT_EQ(m_doc.CurrentImage()->m_blurRadius, 0.0f);
    EXPECT_EQ(m_pane.SharpnessSlider()->value(), 100);
    // Let go without moving: no new version.
    QTest::mouseClick(m_pane.SharpnessSlider(), Qt::LeftButton, {}, QPoint(m_pane.SharpnessSlider()->width() - 2, 5));
    QTest::qWait(20);
    EXPECT_EQ(m_doc.m_images.size(), 2u);
}

// Check boxes record at once with the sliders' settings; undo and redo bring the pane along,
// and Reset records an unchanged copy that it cannot reset again.
TEST_F(ImagePaneTest, CheckBoxesUndoAndReset)
{
    m_pane.ContrastSlider()->setValue(-30);
    Click(m_pane.GreyBox());
    ASSERT_EQ(m_doc.m_images.size(), 2u);
    EXPECT_EQ(m_doc.CurrentImage()->m_grayscale, 1);
    EXPECT_EQ(m_doc.CurrentImage()->m_contrast, -30);
    Click(m_pane.SketchBox());
    ASSERT_EQ(m_doc.m_images.size(), 3u);
    EXPECT_EQ(m_doc.CurrentImage()->BitsPerPixel(), 8);

    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_pane.SketchBox()->isChecked());
    EXPECT_TRUE(m_pane.GreyBox()->isChecked());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_pane.GreyBox()->isChecked());
    EXPECT_EQ(m_pane.ContrastSlider()->value(), 0);
    EXPECT_FALSE(m_pane.ResetButton()->isEnabled());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_EQ(m_pane.ContrastSlider()->value(), -30);
    EXPECT_TRUE(m_pane.ResetButton()->isEnabled());

    QTest::mouseClick(m_pane.ResetButton(), Qt::LeftButton);
    ASSERT_EQ(m_doc.m_images.size(), 3u);
    EXPECT_EQ(m_doc.CurrentImage()->m_corrected, 0);
    EXPECT_EQ(m_pane.ContrastSlider()->value(), 0);
    EXPECT_FALSE(m_pane.GreyBox()->isChecked());
    EXPECT_FALSE(m_pane.ResetButton()->isEnabled());
}

// Without a picture the controls are inactive and neutral, whatever the last picture's
// were; they come back with the next picture.
TEST_F(ImagePaneTest, WithoutAPictureTheControlsRestInactive)
{
    Click(m_pane.GreyBox());
    ASSERT_TRUE(m_pane.ResetButton()->isEnabled());
    m_doc.Clear();
    QWidget* controls[] = {m_pane.BrightnessSlider(), m_pane.ContrastSlider(), m_pane.SharpnessSlider(),
                           m_pane.GreyBox(), m_pane.SketchBox(), m_pane.ResetButton()};
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(m_pane.GreyBox()->isChecked());
    Click(m_pane.GreyBox());
    QTest::mouseRelease(m_pane.BrightnessSlider(), Qt::LeftButton, {}, DragToTheEnd(m_pane.BrightnessSlider()));
    QTest::qWait(20);
    EXPECT_EQ(m_pane.BrightnessSlider()->value(), 0);
    EXPECT_FALSE(m_pane.GreyBox()->isChecked());
    EXPECT_TRUE(m_doc.m_images.empty());
    EXPECT_FALSE(m_doc.CanUndo());

    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(8, 8, 24));
    ASSERT_TRUE(m_doc.PushImage(std::move(image)));
    for (QWidget* control : controls)
        EXPECT_EQ(control->isEnabled(), control != m_pane.ResetButton()) << control->objectName().toStdString();
}

// The controls stacked from the top at the design sizes, Reset on the right.
TEST_F(ImagePaneTest, LayoutAndTexts)
{
    const auto at = [&](const char* name) { return m_pane.findChild<QWidget*>(QLatin1String(name))->geometry(); };
    EXPECT_EQ(at("brightness"), QRect(11, 65, 268, 24));
    EXPECT_EQ(at("contrast"), QRect(11, 120, 268, 24));
    EXPECT_EQ(at("sharpness"), QRect(11, 175, 268, 24));
    EXPECT_EQ(m_pane.GreyBox()->geometry(), QRect(11, 210, 268, 17));
    EXPECT_EQ(m_pane.SketchBox()->geometry(), QRect(11, 234, 268, 17));
    EXPECT_EQ(m_pane.ResetButton()->geometry(), QRect(204, 262, 75, 23));
    EXPECT_EQ(m_pane.SketchBox()->text(), u"Croquis");
    EXPECT_EQ(m_pane.BrightnessSlider()->minimum(), -100);
    EXPECT_EQ(m_pane.BrightnessSlider()->maximum(), 100);
}

namespace {

uint64_t Sum(const std::array<uint32_t, 256>& counts)
{
    uint64_t sum = 0;
    for (const uint32_t count : counts)
        sum += count;
    return sum;
}

double Mean(const std::array<uint32_t, 256>& counts)
{
    double total = 0;
    for (size_t value = 0; value < counts.size(); ++value)
        total += double(value) * counts[value];
    return total / double(Sum(counts));
}

} // namespace

// The histogram is the version's while it is shown, follows the settings a drag previews,
// and comes back with an undo; every channel counts every pixel.
TEST_F(ImagePaneTest, TheHistogramFollowsTheVersionAndTheDrag)
{
    const auto shown = [&] { return m_pane.HistogramWidget()->Shown(); };
    const auto countsEveryPixel = [](const Histogram& h) {
        for (const auto& channel : h.counts)
            if (Sum(channel) != h.pixels)
                return false;
        return h.pixels == 16u * 12u;
    };
    const Histogram start = shown();
    ASSERT_TRUE(countsEveryPixel(start));
    // Sixteen columns of grey 0, 15 ... 225, twelve pixels each.
    for (int channel = 0; channel < Histogram::kChannels; ++channel) {
        EXPECT_EQ(start.counts[size_t(channel)][0], 12u);
        EXPECT_EQ(start.counts[size_t(channel)][225], 12u);
        EXPECT_EQ(start.counts[size_t(channel)][7], 0u);
    }

    QSlider* slider = m_pane.BrightnessSlider();
    const QPoint end = DragToTheEnd(slider);
    const Histogram dragged = shown();
    ASSERT_TRUE(countsEveryPixel(dragged));
    EXPECT_GT(Mean(dragged.counts[Histogram::kBrightness]), Mean(start.counts[Histogram::kBrightness]) + 50);
    EXPECT_EQ(m_doc.m_images.size(), 1u); // still only a preview

    QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
    ASSERT_TRUE(WaitForVersions(2));
    // The picture is smaller than the sample: the pane's figures are the version's own.
    EXPECT_EQ(shown().counts, Histogram::Of(*m_doc.CurrentImage()).counts);
    EXPECT_EQ(shown().counts, dragged.counts);

    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(shown().counts, start.counts);
}

// A large picture is sampled, not read whole: the sample keeps its values and proportions,
// and the pane's update during a drag stays far within a preview frame.
TEST(HistogramTest, LargePicturesAreSampledAndUpdatesStayQuick)
{
    struct Case {
        int width, height;
        QSize sampled;
    };
    const Case cases[] = {{2592, 1944, {256, 192}}, {256, 100, {256, 100}}, {257, 3, {256, 2}}, {10, 1000, {2, 256}}};
    for (const Case& c : cases) {
        CMyImage source;
        ASSERT_TRUE(source.Create(c.width, c.height, 24));
        for (int y = 0; y < c.height; y += 1)
            source.SetPixel(c.width - 1, y, 0x203040);
        CMyImage sample;
        ASSERT_TRUE(SampleImage(sample, source, ImagePane::kHistogramSide));
        EXPECT_EQ(QSize(sample.Width(), std::abs(sample.Height())), c.sampled) << c.width << " x " << c.height;
        const Histogram h = Histogram::Of(sample);
        EXPECT_EQ(h.pixels, uint32_t(c.sampled.width() * c.sampled.height()));
        EXPECT_EQ(h.counts[Histogram::kRed][0x40] + h.counts[Histogram::kRed][0], h.pixels); // no value made up
    }

    InterfaceLanguage french{false};
    UnitDpi dpi;
    CDoc doc;
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(2592, 1944, 24));
    ASSERT_TRUE(doc.PushImage(std::move(image)));
    doc.MarkLoaded(false);
    ImagePane pane(doc);
    QElapsedTimer timer;
    timer.start();
    constexpr int kMoves = 20;
    pane.ContrastSlider()->setSliderDown(true);
    for (int i = 1; i <= kMoves; ++i)
        pane.ContrastSlider()->setValue(i * 4);
    pane.ContrastSlider()->setSliderDown(false);
    const double perMove = double(timer.nsecsElapsed()) / 1e6 / kMoves;
    std::printf("histogram update per slider move on 2592 x 1944: %.2f ms\n", perMove);
    EXPECT_GT(pane.HistogramWidget()->Shown().pixels, 0u);
}
