// The camera pane on the synthetic camera: the offered formats, the picture
// controls with the automatic white balance, Reset, and the camera pulled out.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "TestSupport.h"
#include "app/Strings.h"
#include "prompts/ScriptedPrompts.h"
#include "video/gst/DeviceWatch.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "videopage/CameraPane.h"
#include "videopage/VideoView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {
class CameraPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SyntheticCamera::Enable();
        ASSERT_TRUE(m_player.Create());
        m_camera = m_player.FindSupportedCamera();
        ASSERT_GE(m_camera, 0);
        m_view = std::make_unique<VideoView>(m_player);
        m_pane = std::make_unique<CameraPane>(m_player);
        QObject::connect(m_view.get(), &VideoView::CameraChanged, m_pane.get(), &CameraPane::Rebuild);
        m_pane->resize(290, 900);
        m_pane->show();
    }
    void TearDown() override
    {
        m_pane.reset();
        m_view.reset();
        m_player.Destroy();
        SyntheticCamera::Plug();
    }
    void Preview(int format)
    {
        ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, format));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 1; }));
    }
    int WhiteBalance() const
    {
        const auto& properties = m_player.Capture().CameraProperties();
        for (size_t k = 0; k < properties.size(); ++k)
            if (properties[k].number == kWhiteBalance)
                return int(k);
        return -1;
    }
    // Only the title is left.
    bool TitleOnly() const
    {
        return m_pane->FormatList() == nullptr && m_pane->findChildren<QSlider*>().isEmpty()
               && m_pane->findChildren<QLabel*>().size() == 1;
    }

    MediaPlayer m_player;
    int m_camera = -1;
    std::unique_ptr<VideoView> m_view;
    std::unique_ptr<CameraPane> m_pane;
    InterfaceLanguage m_french{false};
};
}

TEST(CameraPaneFormat, NamesTheSizeInMegapixelsToOneDecimal)
{
    {
        InterfaceLanguage french(false);
        EXPECT_EQ(CameraPane::FormatText(2592, 1944, 15),
                  QStringLiteral("5 Mpx (2592 x 1944 px) • 15 images/s"));
        EXPECT_EQ(CameraPane::FormatText(1280, 720, 30), QStringLiteral("0,9 Mpx (1280 x 720 px) • 30 images/s"));
        EXPECT_EQ(CameraPane::FormatText(640, 480, 7.5), QStringLiteral("0,3 Mpx (640 x 480 px) • 7,5 images/s"));
        // 0.25 Mpx is a half: away from zero.
        EXPECT_EQ(CameraPane::FormatText(500, 500, 30).left(7), QStringLiteral("0,3 Mpx"));
    }
    InterfaceLanguage english(true);
    EXPECT_EQ(CameraPane::FormatText(1280, 720, 30), QStringLiteral("0.9 Mpx (1280 x 720 px) • 30 frames/s"));
}

TEST_F(CameraPaneTest, OffersTheCamerasFormatsWithTheCurrentOneAndChangesItOnChoice)
{
    EXPECT_TRUE(TitleOnly());
    ASSERT_TRUE(m_player.Capture().EnumerateFormats(m_camera));
    const OfferedFormats offered = m_player.GetOfferedFormats();
    Preview(offered.defaultIndex);
    QComboBox* list = m_pane->FormatList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), int(offered.indexes.size()));
    EXPECT_EQ(list->count(), 7);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->itemData(i).toInt(), offered.indexes[size_t(i)]);
    EXPECT_EQ(list->currentData().toInt(), offered.defaultIndex);
    EXPECT_TRUE(list->isEnabled());

    // The smallest format: the preview restarts in it and the pane is rebuilt.
    const int last = list->count() - 1;
    const int chosen = list->itemData(last).toInt();
    list->setCurrentIndex(last);
    Q_EMIT list->activated(last);
    EXPECT_EQ(g_selectedFormatIndex, chosen);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Capture().CurrentFormatIndex() == chosen; }));
    ASSERT_NE(m_pane->FormatList(), nullptr);
    EXPECT_EQ(m_pane->FormatList()->currentData().toInt(), chosen);
    const VideoFormat& format = m_player.Capture().Formats()[size_t(chosen)];
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.GetNativeVideoSize() == QSize(int(format.width), int(format.height)); }));

    // A recording keeps its format.
    QTemporaryDir dir;
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, chosen, dir.filePath(QStringLiteral("r.wmv"))));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    m_pane->Rebuild();
    ASSERT_NE(m_pane->FormatList(), nullptr);
    EXPECT_TRUE(m_pane->FormatList()->isVisible());
    EXPECT_FALSE(m_pane->FormatList()->isEnabled());
    EXPECT_TRUE(m_pane->Slider(0)->isEnabled());
    m_player.Camera().StopRecording();
}

TEST_F(CameraPaneTest, AutomaticWhiteBalanceAndResetAndTheSlidersReachTheCamera)
{
    Preview(7);
    const int wb = WhiteBalance();
    ASSERT_GE(wb, 0);
    QCheckBox* automatic = m_pane->AutoBox(wb);
    ASSERT_NE(automatic, nullptr);
    for (int k = 0; k < int(m_player.Capture().CameraProperties().size()); ++k)
        EXPECT_EQ(m_pane->AutoBox(k) != nullptr, k == wb) << k;

    // A slider moved by the user reaches the camera at once.
    QSlider* brightness = m_pane->Slider(0);
    ASSERT_EQ(m_player.Capture().CameraProperties()[0].number, kBrightness);
    brightness->setFocus();
    const int before = brightness->value();
    QTest::keyClick(brightness, Qt::Key_Right);
    qint32 value = 0;
    bool isAuto = false;
    ASSERT_TRUE(m_player.Capture().GetCameraProperty(0, value, isAuto));
    EXPECT_EQ(value, std::min(before + brightness->singleStep(), brightness->maximum()));
    EXPECT_EQ(brightness->toolTip(), QString::number(value));

    // Ticking automatic disables the slider; unticking keeps the camera's value.
    QSlider* balance = m_pane->Slider(wb);
    if (automatic->isChecked()) {
        automatic->click();
        ASSERT_FALSE(automatic->isChecked());
    }
    EXPECT_TRUE(balance->isEnabled());
    automatic->click();
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_FALSE(balance->isEnabled());
    ASSERT_TRUE(m_player.Capture().GetCameraProperty(wb, value, isAuto));
    EXPECT_TRUE(isAuto);
    const qint32 chosenByCamera = value;
    automatic->click();
    EXPECT_TRUE(balance->isEnabled());
    ASSERT_TRUE(m_player.Capture().GetCameraProperty(wb, value, isAuto));
    EXPECT_FALSE(isAuto);
    EXPECT_EQ(value, chosenByCamera);
    EXPECT_EQ(balance->value(), chosenByCamera);

    // Reset: defaults everywhere, white balance automatic again.
    m_pane->ResetButton()->click();
    const auto& properties = m_player.Capture().CameraProperties();
    for (int k = 0; k < int(properties.size()); ++k) {
        ASSERT_TRUE(m_player.Capture().GetCameraProperty(k, value, isAuto));
        EXPECT_EQ(isAuto, properties[size_t(k)].autoSupported) << k;
        if (!properties[size_t(k)].autoSupported) {
            EXPECT_EQ(value, properties[size_t(k)].defaultValue) << k;
        }
    }
    EXPECT_TRUE(automatic->isChecked());
}

TEST_F(CameraPaneTest, ACameraWithoutWhiteBalanceHasNoAutomaticBox)
{
    std::thread([] { SyntheticCamera::Plug(QStringLiteral("05a3"), QStringLiteral("9530"), QStringLiteral("NOWB"), false); })
        .join();
    const auto unplug = qScopeGuard([] { std::thread([] { SyntheticCamera::Unplug(QStringLiteral("NOWB")); }).join(); });
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Capture().Devices().size() == 2; }));
    int plain = -1;
    for (int k = 0; k < int(m_player.Capture().Devices().size()); ++k)
        if (m_player.Capture().Devices()[size_t(k)].link.contains(QLatin1String("#NOWB#")))
            plain = k;
    ASSERT_GE(plain, 0);
    ASSERT_TRUE(m_player.Camera().StartPreview(plain, 7));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 1; }));

    EXPECT_EQ(WhiteBalance(), -1);
    EXPECT_TRUE(m_pane->findChildren<QCheckBox*>().isEmpty());
    // The other controls are all there, each with its slider, and Reset still works.
    const int count = int(m_player.Capture().CameraProperties().size());
    EXPECT_GE(count, 5);
    EXPECT_EQ(m_pane->findChildren<QSlider*>().size(), count);
    m_pane->ResetButton()->click();
    qint32 value = 0;
    bool isAuto = true;
    ASSERT_TRUE(m_player.Capture().GetCameraProperty(0, value, isAuto));
    EXPECT_EQ(value, m_player.Capture().CameraProperties()[0].defaultValue);
    EXPECT_FALSE(isAuto);
    m_player.Session().Stop();
}

TEST_F(CameraPaneTest, LeavesOnlyTheTitleWhenTheCameraIsPulledOut)
{
    Preview(7);
    ASSERT_NE(m_pane->FormatList(), nullptr);
    ScriptedPrompts prompts;
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().Mode() == PlayerMode::None; }));
    PumpEventsUntil([&] { return TitleOnly(); }, 2000);
    EXPECT_TRUE(TitleOnly());
    ASSERT_FALSE(prompts.askedDialogs.empty());
    EXPECT_EQ(prompts.askedDialogs[0].content, UiString(Str::CameraDisconnected));
}
