// The camera keeps its format and picture controls across a replug and a restart,
// and Reset forgets them.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "TestSupport.h"
#include "prompts/ScriptedPrompts.h"
#include "video/CameraMemory.h"
#include "video/gst/DeviceWatch.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "videopage/CameraPane.h"
#include "videopage/VideoView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {
using Controls = std::map<qint32, CameraMemory::Control>;

class CameraMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SyntheticCamera::Enable();
        // The camera at its own defaults, remembering nothing.
        SyntheticCamera::Unplug();
        SyntheticCamera::Plug();
        CameraMemory(SyntheticCamera::Link()).Forget();
        g_selectedFormatIndex = -1;
        Open();
    }
    void TearDown() override
    {
        Close();
        SyntheticCamera::Plug();
        CameraMemory(SyntheticCamera::Link()).Forget();
        g_selectedFormatIndex = -1;
    }
    // A fresh engine with its page and pane, as at start-up.
    void Open()
    {
        m_player = std::make_unique<MediaPlayer>();
        ASSERT_TRUE(m_player->Create());
        m_view = std::make_unique<VideoView>(*m_player);
        m_pane = std::make_unique<CameraPane>(*m_player);
        QObject::connect(m_view.get(), &VideoView::CameraChanged, m_pane.get(), &CameraPane::Rebuild);
        m_pane->resize(290, 900);
        m_pane->show();
    }
    void Close()
    {
        m_pane.reset();
        m_view.reset();
        if (m_player)
            m_player->Destroy();
        m_player.reset();
    }
    // What the preview command does.
    void Preview()
    {
        const int camera = m_player->FindSupportedCamera();
        ASSERT_GE(camera, 0);
        g_selectedFormatIndex = m_player->FormatToOpen(camera);
        ASSERT_TRUE(m_player->Camera().StartPreview(camera, g_selectedFormatIndex));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player->Session().State() == PlayerState::Started && m_pane->FormatList(); }));
    }
    // The camera pulled out and plugged in again: its own state is back to its defaults.
    void Replug()
    {
        ScriptedPrompts prompts;
        std::thread([] { SyntheticCamera::Unplug(); }).join();
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player->Session().Mode() == PlayerMode::None; }));
        std::thread([] { SyntheticCamera::Plug(); }).join();
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player->FindSupportedCamera() >= 0; }));
    }
    Controls CameraControls() const
    {
        Controls controls;
        const auto& properties = m_player->Capture().CameraProperties();
        for (int k = 0; k < int(properties.size()); ++k) {
            CameraMemory::Control control;
            EXPECT_TRUE(m_player->Capture().GetCameraProperty(k, control.value, control.automatic));
            controls[properties[size_t(k)].number] = control;
        }
        return controls;
    }
    int Position(qint32 number) const
    {
        const auto& properties = m_player->Capture().CameraProperties();
        for (size_t k = 0; k < properties.size(); ++k)
            if (properties[k].number == number)
                return int(k);
        return -1;
    }
    // Brightness two steps up, the white balance manual and one step warmer, the
    // smallest format: all through the pane, as a user does.
    void ChangeThroughThePane()
    {
        QSlider* brightness = m_pane->Slider(Position(kBrightness));
        ASSERT_NE(brightness, nullptr);
        brightness->setFocus();
        QTest::keyClick(brightness, Qt::Key_Right);
        QTest::keyClick(brightness, Qt::Key_Right);
        const int wb = Position(kWhiteBalance);
        QCheckBox* automatic = m_pane->AutoBox(wb);
        ASSERT_NE(automatic, nullptr);
        ASSERT_TRUE(automatic->isChecked());
        automatic->click();
        m_pane->Slider(wb)->setFocus();
        QTest::keyClick(m_pane->Slider(wb), Qt::Key_PageUp);
        QComboBox* list = m_pane->FormatList();
        const int last = list->count() - 1;
        m_chosenFormat = list->itemData(last).toInt();
        list->setCurrentIndex(last);
        Q_EMIT list->activated(last);
        ASSERT_TRUE(PumpEventsUntil([&] {
            return m_player->Session().State() == PlayerState::Started && m_player->Capture().CurrentFormatIndex() == m_chosenFormat && m_pane->FormatList();
        }));
    }

    std::unique_ptr<MediaPlayer> m_player;
    std::unique_ptr<VideoView> m_view;
    std::unique_ptr<CameraPane> m_pane;
    int m_chosenFormat = -1;
};
}

TEST_F(CameraMemoryTest, FormatAndControlsComeBackAfterAReplugAndARestart)
{
    Preview();
    const Controls defaults = CameraControls();
    const int defaultFormat = m_player->Capture().CurrentFormatIndex();
    ChangeThroughThePane();
    ASSERT_NE(m_chosenFormat, defaultFormat);
    const Controls chosen = CameraControls();
    ASSERT_NE(chosen.at(kBrightness).value, defaults.at(kBrightness).value);
    ASSERT_FALSE(chosen.at(kWhiteBalance).automatic);
    ASSERT_NE(chosen.at(kWhiteBalance).value, defaults.at(kWhiteBalance).value);

    const auto expectChosen = [&](const char* when) {
        EXPECT_EQ(m_player->Capture().CurrentFormatIndex(), m_chosenFormat) << when;
        const Controls now = CameraControls();
        for (const auto& [number, control] : chosen) {
            EXPECT_EQ(now.at(number).value, control.value) << when << " property " << number;
            EXPECT_EQ(now.at(number).automatic, control.automatic) << when << " property " << number;
        }
        ASSERT_NE(m_pane->Slider(Position(kBrightness)), nullptr);
        EXPECT_EQ(m_pane->Slider(Position(kBrightness))->value(), chosen.at(kBrightness).value) << when;
        EXPECT_FALSE(m_pane->AutoBox(Position(kWhiteBalance))->isChecked()) << when;
    };

    Replug();
    EXPECT_EQ(CameraControls().size(), 0u) << "the closed camera has no controls to show";
    Preview();
    expectChosen("after a replug");

    // A restart: a new engine, the camera back to its own defaults, the run's choice gone.
    Close();
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    std::thread([] { SyntheticCamera::Plug(); }).join();
    g_selectedFormatIndex = -1;
    Open();
    Preview();
    expectChosen("after a restart");
}

// The remembered controls are on the camera before its first frame, not once the
// session's events have been handled: the first picture shown has them.
TEST_F(CameraMemoryTest, TheFirstFrameAlreadyHasTheRememberedControls)
{
    const auto meanOfNextFrame = [&] {
        const quint64 serial = m_player->Session().FrameSerial();
        // No events are handled while waiting: the frames come from the camera's thread.
        const QDeadlineTimer deadline(10000);
        while (m_player->Session().FrameSerial() == serial && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const QImage frame = m_player->LatestFrame().convertToFormat(QImage::Format_Grayscale8);
        double sum = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                sum += frame.constScanLine(y)[x];
        return frame.isNull() ? -1.0 : sum / (double(frame.width()) * frame.height());
    };
    const int camera = m_player->FindSupportedCamera();
    ASSERT_GE(camera, 0);
    const int format = m_player->FormatToOpen(camera);
    ASSERT_TRUE(m_player->Camera().StartPreview(camera, format));
    const double plain = meanOfNextFrame();
    ASSERT_GT(plain, 0);
    Close();

    CameraMemory(SyntheticCamera::Link()).StoreControl(kBrightness, {64, false});
    Open();
    ASSERT_TRUE(m_player->Camera().StartPreview(camera, format));
    const double first = meanOfNextFrame();
    EXPECT_GT(first, plain + 12) << "the first frame shows the camera's own brightness";
}

TEST_F(CameraMemoryTest, ResetGoesToTheDefaultsAndForgets)
{
    Preview();
    const Controls defaults = CameraControls();
    const int defaultFormat = m_player->Capture().CurrentFormatIndex();
    ChangeThroughThePane();
    const CameraMemory memory(SyntheticCamera::Link());
    ASSERT_TRUE(memory.ControlOf(kBrightness).has_value());

    m_pane->ResetButton()->click();
    const Controls now = CameraControls();
    for (const auto& [number, control] : defaults) {
        EXPECT_EQ(now.at(number).automatic, control.automatic) << number;
        if (!control.automatic) {
            EXPECT_EQ(now.at(number).value, control.value) << number;
        }
        EXPECT_FALSE(memory.ControlOf(number).has_value()) << number;
    }
    EXPECT_FALSE(memory.Format().has_value());

    // Nothing comes back at the next opening either.
    Replug();
    g_selectedFormatIndex = -1;
    Preview();
    EXPECT_EQ(m_player->Capture().CurrentFormatIndex(), defaultFormat);
    EXPECT_EQ(CameraControls().at(kBrightness).value, defaults.at(kBrightness).value);
}

TEST_F(CameraMemoryTest, AStoredFormatCountsOnlyWithinTheCamerasFormats)
{
    const int camera = m_player->FindSupportedCamera();
    ASSERT_GE(camera, 0);
    ASSERT_TRUE(m_player->Capture().EnumerateFormats(camera));
    const int count = int(m_player->Capture().Formats().size());
    const int defaultFormat = m_player->GetOfferedFormats().defaultIndex;
    ASSERT_NE(defaultFormat, count - 1);
    const struct {
        int stored;
        int opened;
    } cases[] = {{count - 1, count - 1}, {count, defaultFormat}, {-1, defaultFormat}, {0, 0}};
    CameraMemory memory(SyntheticCamera::Link());
    for (const auto& c : cases) {
        memory.StoreFormat(c.stored);
        EXPECT_EQ(m_player->FormatToOpen(camera), c.opened) << c.stored;
    }
}

TEST(CameraMemoryKey, KnowsACameraByItsIdentifiersAndSerialWhateverItsDeviceNode)
{
    CameraMemory first(QStringLiteral("usb#vid_05a3&pid_9530#A1/2#/dev/video0"));
    first.Forget();
    first.StoreControl(kGamma, {150, false});
    const auto found = CameraMemory(QStringLiteral("USB#VID_05A3&PID_9530#A1/2#/dev/video4")).ControlOf(kGamma);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->value, 150);
    EXPECT_FALSE(found->automatic);
    EXPECT_FALSE(CameraMemory(QStringLiteral("usb#vid_05a3&pid_9530#A1#/dev/video0")).ControlOf(kGamma).has_value());
    EXPECT_FALSE(CameraMemory(QStringLiteral("usb#vid_05a3&pid_9531#A1/2#/dev/video0")).ControlOf(kGamma).has_value());
    first.Forget();
}
