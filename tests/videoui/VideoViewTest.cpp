// The Video page on the synthetic camera and small files made here: what it shows
// in each mode, the captures into the library, recording through the buttons and
// playing the recording back, and the messages.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "TestSupport.h"
#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/Strings.h"
#include "platform/ScriptedPrompts.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "video/ui/CameraPane.h"
#include "video/ui/MediaPlayerView.h"
#include "video/ui/VideoView.h"

#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Drives a real VideoView and MediaPlayer through button clicks and commands, then reads the
// result from child widgets found by object name, the library folder and the dialogs asked. The
// player changes state while events are pumped, so tests wait for a state before looking at the
// page, and call UpdateControls where it must be current at once. Dialog answers are queued in
// ScriptedPrompts before the action that asks. The flags in g_album are shared by the whole
// process and some tests clear them, so the fixture sets them again before building each page.
constexpr int kVga = 7; // 640 x 480 MJPEG at 30 fps in the synthetic camera's list

QString Today(const char* pattern)
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QString::fromUtf8(pattern);
}

class VideoPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which then resets a view that
        // is still null.
        m_camera = StartOnSyntheticCamera(m_player);
        ASSERT_GE(m_camera, 0);
        g_album->libraryPath = m_library.path();
        g_album->showCaptureConfirmation = 1;
        g_album->showExitFullscreenInformation = 1;
        m_view = std::make_unique<VideoView>(m_player);
        m_view->resize(800, 600);
        m_view->show();
    }
    void TearDown() override
    {
        // The view was built on the player, so it goes before the player is shut down.
        m_view.reset();
        m_player.Destroy();
    }

    QToolButton* Button(int id) const { return m_view->findChild<QToolButton*>(QStringLiteral("videoButton%1").arg(id)); }
    bool Shown(const char* name) const
    {
        const QWidget* child = m_view->findChild<QWidget*>(QString::fromUtf8(name));
        return child && child->isVisibleTo(m_view.get());
    }
    QString TimeText() const { return m_view->findChild<QLabel*>(QStringLiteral("timeText"))->text(); }
    // The buttons shown, by id, in the bar's order.
    std::vector<int> ShownButtons() const
    {
        std::vector<int> shown;
        for (int id : std::initializer_list<int>{VideoView::kPlay, VideoView::kPause, VideoView::kStop, VideoView::kCaptureVideo, VideoView::kCaptureImage, Cmd::kFullScreen})
            if (Button(id)->isVisibleTo(m_view.get()))
                shown.push_back(id);
        return shown;
    }
    void StartPreview(int format = kVga)
    {
        ASSERT_TRUE(m_player.StartPreview(m_camera, format));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.State() == PlayerState::Started && m_player.FrameSerial() > 2; }));
    }

    QTemporaryDir m_library;
    MediaPlayer m_player;
    int m_camera = -1;
    std::unique_ptr<VideoView> m_view;
    ScriptedPrompts m_prompts;
    // Built with the other members before SetUp runs, so the language is in force when the page is
    // created; the expected texts are French.
    InterfaceLanguage m_french{false};
};
}

TEST(VideoViewTime, ReadsMinutesAndSecondsOfATimeOfDay)
{
    // Position and duration are in seconds, each formatted on its own, and a negative one gives
    // dashes. 3725 s is 1 h 2 min 5 s and reads 02:05; 59.5 rounds to 60 and carries into the
    // minutes as 01:00.
    struct Case { double position; double duration; const char* text; };
    const Case cases[] = {
        {12, 90, "00:12 / 01:30"},
        {0, 3725, "00:00 / 02:05"},     // the hour is not shown
        {59.5, 3599.4, "01:00 / 59:59"},  // halves round up, below them down
        {59.49, 3600, "00:59 / 00:00"},
        {7, -1, "00:07 / --:--"},        // while recording
        {-1, -1, "--:-- / --:--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoView::TimeText(c.position, c.duration), QString::fromUtf8(c.text)) << c.position << " " << c.duration;
}

TEST_F(VideoPage, ThePreviewShowsItsButtonsAndTwoCapturesOnOneDayKeepBothPictures)
{
    ASSERT_GE(m_camera, 0);
    EXPECT_FALSE(Shown("videoControlBar"));
    ASSERT_TRUE(m_player.StartPreview(m_camera, kVga));
    // The camera is opening: only the wait text.
    if (m_player.State() == PlayerState::Idle) {
        // The camera may already have started by now, so the wait text is checked only while the
        // player is still idle.
        m_view->UpdateControls();
        EXPECT_TRUE(Shown("waitText"));
        EXPECT_FALSE(Shown("videoControlBar"));
    }
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.State() == PlayerState::Started && m_player.FrameSerial() > 2; }));
    EXPECT_FALSE(Shown("waitText"));
    EXPECT_TRUE(Shown("videoControlBar"));
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kCaptureVideo, VideoView::kCaptureImage, Cmd::kFullScreen}));
    EXPECT_FALSE(Shown("seekBar"));
    EXPECT_FALSE(Shown("timeText"));
    EXPECT_EQ(m_view->Area().VideoRect().size(), QSize(640, 480));

    // The click runs the capture and its confirmation before it returns, so the answer has to be
    // waiting.
    m_prompts.AnswerTaskDialog(kIdOk);
    QTest::mouseClick(Button(VideoView::kCaptureImage), Qt::LeftButton);
    m_prompts.AnswerTaskDialog(kIdCancel, true); // closed with "Ne plus afficher ce message" ticked
    QTest::mouseClick(Button(VideoView::kCaptureImage), Qt::LeftButton);
    // No answer is queued for this third capture: the tick has cleared the flag, so three pictures
    // leave only two dialogs.
    QTest::mouseClick(Button(VideoView::kCaptureImage), Qt::LeftButton);
    const QStringList names = QDir(m_library.path()).entryList(QDir::Files, QDir::Name);
    const QString base = Today("_image");
    // The first picture keeps the plain name and numbering starts at (2). The plain name sorts
    // last because a space comes before a full stop.
    EXPECT_EQ(names, (QStringList{base + " (2).jpg", base + " (3).jpg", base + ".jpg"}));
    for (const QString& name : names)
        EXPECT_EQ(QImage(m_library.filePath(name)).size(), QSize(640, 480)) << name.toStdString();
    ASSERT_EQ(m_prompts.askedDialogs.size(), 2u);
    EXPECT_EQ(m_prompts.askedDialogs[1].mainInstruction,
              QStringLiteral("Le fichier %1 a été enregistré dans la bibliothèque").arg(base + " (2).jpg"));
    EXPECT_EQ(m_prompts.askedDialogs[1].verificationText, QStringLiteral("Ne plus afficher ce message"));
    EXPECT_EQ(g_album->showCaptureConfirmation, 0);
}

TEST_F(VideoPage, ARecordingMadeWithTheButtonsPlaysBackWithItsDuration)
{
    ASSERT_GE(m_camera, 0);
    StartPreview();
    QTest::mouseClick(Button(VideoView::kCaptureVideo), Qt::LeftButton);
    ASSERT_EQ(m_player.Mode(), PlayerMode::Recording);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.State() == PlayerState::Started && m_player.GetPosition() >= 1.5; }, 10000));
    m_view->UpdateControls();
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kStop, VideoView::kCaptureImage, Cmd::kFullScreen}));
    EXPECT_TRUE(Shown("recordingIndicator"));
    EXPECT_FALSE(Shown("seekBar"));
    EXPECT_TRUE(TimeText().endsWith(QStringLiteral(" / --:--"))) << TimeText().toStdString();
    // Read while recording, because the stop takes the player back to the preview.
    const QString path = m_view->CurrentFilePath();
    EXPECT_EQ(QFileInfo(path).fileName(), Today("_vidéo.wmv"));

    m_prompts.AnswerTaskDialog(kIdOk);
    // A loaded machine may pass 1.5 s well before the stop: the file lasts as long as the recording ran.
    const double recorded = m_player.GetPosition();
    QTest::mouseClick(Button(VideoView::kStop), Qt::LeftButton);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_TRUE(m_prompts.askedDialogs[0].mainInstruction.contains(QFileInfo(path).fileName()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(m_player.Mode(), PlayerMode::Preview);

    ASSERT_TRUE(m_view->OpenFile(path));
    // Any of these states will do, as the checks below need only the duration and the controls.
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.State() == PlayerState::Started || m_player.State() == PlayerState::Paused
                                       || m_player.State() == PlayerState::Stopped; }));
    m_view->UpdateControls();
    EXPECT_NEAR(m_player.GetDuration(), recorded, 0.6);
    EXPECT_TRUE(Shown("seekBar"));
    EXPECT_FALSE(Shown("recordingIndicator"));
    const auto* seek = m_view->findChild<QSlider*>(QStringLiteral("seekBar"));
    // The slider counts milliseconds, so a 1.5 s file ends at 1500; the tolerance of 1 covers
    // rounding to a whole number.
    EXPECT_NEAR(seek->maximum(), m_player.GetDuration() * 1000, 1);
    EXPECT_EQ(seek->singleStep(), 1000);
    EXPECT_EQ(seek->pageStep(), 5000);
    // Rounded as the page rounds it and padded to two digits: 1.6 s gives 2, then 00:02.
    const int seconds = qRound(m_player.GetDuration());
    EXPECT_EQ(TimeText().section(QStringLiteral(" / "), 1), QStringLiteral("00:%1").arg(seconds, 2, 10, QChar(u'0')));
}

TEST_F(VideoPage, WhileRecordingTheClockCountsFromItsStartTheFormatIsLockedAndLostFramesAreShown)
{
    CameraPane pane(m_player);
    QObject::connect(m_view.get(), &VideoView::CameraChanged, &pane, &CameraPane::Rebuild);
    constexpr int k1080p = 2;  // 30 fps, more than a shared core makes
    StartPreview(k1080p);
    // Far enough into the preview that a clock counting from it would read seconds.
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.GetPosition() >= 3.0; }, 10000));
    ASSERT_TRUE(pane.FormatList());
    EXPECT_TRUE(pane.FormatList()->isEnabled());

    QTest::mouseClick(Button(VideoView::kCaptureVideo), Qt::LeftButton);
    QElapsedTimer recording;
    recording.start();
    ASSERT_EQ(m_player.Mode(), PlayerMode::Recording);
    m_view->UpdateControls();
    EXPECT_EQ(TimeText(), QStringLiteral("00:00 / --:--"));
    // Another format would open the camera again and end the recording.
    ASSERT_TRUE(pane.FormatList());
    EXPECT_FALSE(pane.FormatList()->isEnabled());
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.GetPosition() >= 1.0; }));
    EXPECT_NEAR(m_player.GetPosition(), recording.elapsed() / 1000.0, 0.4);

    {
        StarvedCpu starved(8);
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.DroppedFrames() > 0; }, 10000));
    }
    const qint64 before = m_player.DroppedFrames();
    m_view->UpdateControls();
    const qint64 after = m_player.DroppedFrames();
    ASSERT_TRUE(Shown("droppedText"));
    const QString dropped = m_view->findChild<QLabel*>(QStringLiteral("droppedText"))->text();
    ASSERT_TRUE(dropped.startsWith(QStringLiteral("Images perdues : "))) << dropped.toStdString();
    const qint64 shown = dropped.section(u' ', -1).toLongLong();
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);

    m_prompts.AnswerTaskDialog(kIdOk);
    QTest::mouseClick(Button(VideoView::kStop), Qt::LeftButton);
    ASSERT_EQ(m_player.Mode(), PlayerMode::Preview);
    m_view->UpdateControls();
    EXPECT_FALSE(Shown("droppedText"));
    ASSERT_TRUE(pane.FormatList());
    EXPECT_TRUE(pane.FormatList()->isEnabled());
}

TEST_F(VideoPage, AFilePlaysWithItsTransportAndAnUnplayableOneSaysSo)
{
    const QString clip = m_library.filePath(QStringLiteral("clip.mp4"));
    // 45 frames at 15 a second last 3 s, the 00:03 expected below.
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 15, 45));
    ASSERT_TRUE(m_view->OpenFile(clip));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.State() == PlayerState::Started; }));
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kPause, VideoView::kCaptureImage, Cmd::kFullScreen}));
    QTest::mouseClick(Button(VideoView::kPause), Qt::LeftButton);
    // Once paused, the position no longer advances, so the slider value read below is a steady
    // starting point.
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.State() == PlayerState::Paused; }));
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kPlay, VideoView::kCaptureImage, Cmd::kFullScreen}));
    EXPECT_EQ(TimeText().right(5), QStringLiteral("00:03"));
    // The seek bar's arrow key moves one second through the engine's scrub.
    auto* seek = m_view->findChild<QSlider*>(QStringLiteral("seekBar"));
    seek->setFocus();
    const int from = seek->value();
    QTest::keyClick(seek, Qt::Key_Right);
    EXPECT_EQ(seek->value(), from + 1000);
    // The slider moves at once but the player's seek ends later, so wait for the scrub to finish
    // within 0.1 s of the target.
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.IsScrubbing() && std::abs(m_player.GetPosition() - (from + 1000) / 1000.0) < 0.1; }));
    m_view->UpdateControls();
    // The text rounds to whole seconds: a pause at 0.4 s moves to 1.4 s and reads 00:01, so the
    // clip must have been paused before 0.5 s.
    EXPECT_TRUE(TimeText().startsWith(QStringLiteral("00:01 / "))) << TimeText().toStdString();

    const QString broken = m_library.filePath(QStringLiteral("broken.wmv"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    EXPECT_FALSE(m_view->OpenFile(broken));
    // The condition is never true, so this simply runs events for a while to let the message be
    // asked.
    PumpEventsUntil([] { return false; }, 200);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(m_prompts.askedDialogs.empty());
    EXPECT_EQ(m_prompts.askedDialogs.front().mainInstruction, QStringLiteral("Impossible d'ouvrir le fichier broken.wmv"));
    EXPECT_FALSE(Shown("videoControlBar"));
}

TEST_F(VideoPage, TheFullScreenHintCancelledStaysAndTickedIsNotShownAgain)
{
    ASSERT_GE(m_camera, 0);
    StartPreview();
    m_prompts.AnswerTaskDialog(kIdCancel);
    m_view->OnCommand(Cmd::kFullScreen);
    EXPECT_FALSE(m_view->Area().IsFullScreen());
    // Cancelling left the flag set, so the hint is asked again; this answer both enters full
    // screen and clears the flag.
    m_prompts.AnswerTaskDialog(kIdOk, true);
    m_view->OnCommand(Cmd::kFullScreen);
    EXPECT_TRUE(m_view->Area().IsFullScreen());
    EXPECT_EQ(g_album->showExitFullscreenInformation, 0);
    m_view->Area().LeaveFullScreen();
    // No answer is queued: the hint is off, so the third command enters directly and the count
    // stays at two.
    m_view->OnCommand(Cmd::kFullScreen);
    EXPECT_TRUE(m_view->Area().IsFullScreen());
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, QStringLiteral("Appuyez sur Échap ou F11 pour sortir du mode plein écran."));
    m_view->Area().LeaveFullScreen();
}
