#include "PaneTesting.h"
#include "TestSupport.h"
#include "correction/ImagePane.h"
#include "document/CDoc.h"

#include <QCheckBox>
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
