// The Video page on the synthetic camera and small files made here: what it shows
// in each mode, the captures into the library, recording through the buttons and
// playing the recording back, and the messages.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "TestSupport.h"
#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "prompts/ScriptedPrompts.h"
#include "video/MediaPlayer.h"
#include "video/gst/DeviceWatch.h"
#include "video/gst/GstMediaEngine.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "videopage/CameraPane.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/VideoView.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr int kVga = 7; // 640 x 480 MJPEG at 30 fps in the synthetic camera's list

QString Today(const char* pattern)
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QString::fromUtf8(pattern);
}

class VideoPage : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, format));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 2; }));
    }

    QTemporaryDir m_library;
    MediaPlayer m_player;
    int m_camera = -1;
    std::unique_ptr<VideoView> m_view;
    ScriptedPrompts m_prompts;
    InterfaceLanguage m_french{false};
};
}

TEST(VideoViewTime, ReadsMinutesAndSecondsOfATimeOfDay)
{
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

// Without the camera the page says so and what to do, instead of staying plain grey.
TEST(VideoPageWithoutCamera, SaysThatNoCameraIsConnectedAndWhatToDo)
{
    InterfaceLanguage english(true);
    SyntheticCamera::Enable();
    SyntheticCamera::Unplug();
    MediaPlayer player;
    VideoView view(player);
    view.resize(800, 600);
    view.show();
    auto* text = view.findChild<QLabel*>(QStringLiteral("noCameraText"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isVisibleTo(&view)); // the engine has not looked yet
    ASSERT_TRUE(player.Create());
    ASSERT_LT(player.FindSupportedCamera(), 0);
    view.UpdateControls();
    EXPECT_TRUE(text->isVisibleTo(&view));
    EXPECT_TRUE(text->text().contains(QStringLiteral("then click Video preview"))) << text->text().toStdString();
    // The camera plugged in: the text goes.
    SyntheticCamera::Plug();
    EXPECT_TRUE(PumpEventsUntil([&] { return !text->isVisibleTo(&view); }, 10000));
    player.Destroy();
}

TEST_F(VideoPage, ThePreviewShowsItsButtonsAndTwoCapturesOnOneDayKeepBothPictures)
{
    ASSERT_GE(m_camera, 0);
    EXPECT_FALSE(Shown("videoControlBar"));
    m_view->UpdateControls();
    EXPECT_FALSE(Shown("noCameraText")); // the synthetic camera is there
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    // The camera is opening: only the wait text.
    EXPECT_TRUE(Shown("waitText"));
    EXPECT_FALSE(Shown("videoControlBar"));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 2; }));
    EXPECT_FALSE(Shown("waitText"));
    EXPECT_TRUE(Shown("videoControlBar"));
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kCaptureVideo, VideoView::kCaptureImage, Cmd::kFullScreen}));
    EXPECT_FALSE(Shown("seekBar"));
    EXPECT_FALSE(Shown("timeText"));
    EXPECT_EQ(m_view->Area().VideoRect().size(), QSize(640, 480));

    m_prompts.AnswerTaskDialog(kIdOk);
    const QByteArray before = TestSupport::ExifStamp(QDateTime::currentDateTime());
    QTest::mouseClick(Button(VideoView::kCaptureImage), Qt::LeftButton);
    m_prompts.AnswerTaskDialog(kIdCancel, true); // closed with "Ne plus afficher ce message" ticked
    QTest::mouseClick(Button(VideoView::kCaptureImage), Qt::LeftButton);
    QTest::mouseClick(Button(VideoView::kCaptureImage), Qt::LeftButton);
    const QByteArray after = TestSupport::ExifStamp(QDateTime::currentDateTime());
    const QStringList names = QDir(m_library.path()).entryList(QDir::Files, QDir::Name);
    const QString base = Today("_image");
    EXPECT_EQ(names, (QStringList{base + " (2).jpg", base + " (3).jpg", base + ".jpg"}));
    for (const QString& name : names) {
        EXPECT_EQ(QImage(m_library.filePath(name)).size(), QSize(640, 480)) << name.toStdString();
        // Each still says when and with which camera it was taken, and its size.
        std::map<int, QByteArray> tags = TestSupport::ReadExif(m_library.filePath(name));
        EXPECT_EQ(tags[0x010F], "Torvane");
        EXPECT_EQ(tags[0x0110], "Synthetic camera");
        EXPECT_GE(tags[0x9003], before);
        EXPECT_LE(tags[0x9003], after);
        EXPECT_EQ(tags[0x0132], tags[0x9003]);
        EXPECT_EQ(tags[0xA002], "640");
        EXPECT_EQ(tags[0xA003], "480");
    }
    ASSERT_EQ(m_prompts.askedDialogs.size(), 2u);
    EXPECT_EQ(m_prompts.askedDialogs[1].mainInstruction,
              QStringLiteral("Le fichier %1 a été enregistré dans la bibliothèque").arg(base + " (2).jpg"));
    EXPECT_EQ(m_prompts.askedDialogs[1].verificationText, QStringLiteral("Ne plus afficher ce message"));
    EXPECT_EQ(g_album->showCaptureConfirmation, 0);
}

// The control bar, made when something first plays, finds its buttons' pictures beside
// the program.
TEST_F(VideoPage, TheButtonsShowTheirPictures)
{
    const QString savedDir = g_programDir;
    g_programDir = QStringLiteral(ZELVIO_TEST_DATA "/../../resources");
    StartPreview();
    for (int id : std::initializer_list<int>{VideoView::kPlay, VideoView::kPause, VideoView::kStop, VideoView::kCaptureVideo,
                                             VideoView::kCaptureImage, Cmd::kFullScreen}) {
        const QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->icon().isNull()) << id;
        EXPECT_FALSE(button->icon().pixmap(QSize(32, 32)).isNull()) << id;
    }
    g_programDir = savedDir;
}

TEST_F(VideoPage, ARecordingMadeWithTheButtonsPlaysBackWithItsDuration)
{
    ASSERT_GE(m_camera, 0);
    StartPreview();
    QTest::mouseClick(Button(VideoView::kCaptureVideo), Qt::LeftButton);
    ASSERT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().GetPosition() >= 1.5; }, 10000));
    m_view->UpdateControls();
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kStop, VideoView::kCaptureImage, Cmd::kFullScreen}));
    EXPECT_TRUE(Shown("recordingIndicator"));
    EXPECT_FALSE(Shown("seekBar"));
    EXPECT_TRUE(TimeText().endsWith(QStringLiteral(" / --:--"))) << TimeText().toStdString();
    const QString path = m_view->CurrentFilePath();
    EXPECT_EQ(QFileInfo(path).fileName(), Today("_vidéo.wmv"));

    m_prompts.AnswerTaskDialog(kIdOk);
    // A loaded machine may pass 1.5 s well before the stop: the file lasts as long as the recording ran.
    const double recorded = m_player.Session().GetPosition();
    QTest::mouseClick(Button(VideoView::kStop), Qt::LeftButton);
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    // What was saved is said once the file is finished.
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_prompts.askedDialogs.empty(); }, 10000));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_TRUE(m_prompts.askedDialogs[0].mainInstruction.contains(QFileInfo(path).fileName()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);

    ASSERT_TRUE(m_view->OpenFile(path));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started || m_player.Session().State() == PlayerState::Paused
                                       || m_player.Session().State() == PlayerState::Stopped; }));
    m_view->UpdateControls();
    EXPECT_NEAR(m_player.File().GetDuration(), recorded, 0.6);
    EXPECT_TRUE(Shown("seekBar"));
    EXPECT_FALSE(Shown("recordingIndicator"));
    const auto* seek = m_view->findChild<QSlider*>(QStringLiteral("seekBar"));
    EXPECT_NEAR(seek->maximum(), m_player.File().GetDuration() * 1000, 1);
    EXPECT_EQ(seek->singleStep(), 1000);
    EXPECT_EQ(seek->pageStep(), 5000);
    const int seconds = qRound(m_player.File().GetDuration());
    EXPECT_EQ(TimeText().section(QStringLiteral(" / "), 1), QStringLiteral("00:%1").arg(seconds, 2, 10, QChar(u'0')));
}

// A file opened while recording closes the recording; its message comes once its file
// is finished, and the opened file stays the page's.
TEST_F(VideoPage, AFileOpenedWhileRecordingIsKeptAndTheRecordingIsToldWhenItsFileIsDone)
{
    const QString clip = m_library.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 15, 30));
    StartPreview();
    QTest::mouseClick(Button(VideoView::kCaptureVideo), Qt::LeftButton);
    ASSERT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
    const QString recording = m_view->CurrentFilePath();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().GetPosition() >= 0.5; }, 10000));
    m_prompts.AnswerTaskDialog(kIdOk);
    ASSERT_TRUE(m_view->OpenFile(clip));
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_prompts.askedDialogs.empty(); }, 10000));
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction.section(u' ', 2, 2), QFileInfo(recording).fileName());
    EXPECT_TRUE(QFileInfo::exists(recording));
    EXPECT_EQ(m_view->CurrentFilePath(), clip);
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::File);
}

// The Video menu's capture commands (and their keys) do what the buttons do, and the
// buttons' tips name the keys.
TEST_F(VideoPage, TheCaptureCommandsTakeAPictureAndStartAndStopARecording)
{
    ASSERT_GE(m_camera, 0);
    auto query = [&](int id) {
        CmdUI ui;
        ui.id = id;
        EXPECT_TRUE(m_view->OnUpdateCommand(ui));
        return ui;
    };
    EXPECT_FALSE(query(Cmd::kCaptureImage).enabled);
    EXPECT_FALSE(query(Cmd::kCaptureVideo).enabled);
    StartPreview();
    EXPECT_EQ(Button(VideoView::kCaptureImage)->toolTip(), QStringLiteral("Enregistrer une image (Ctrl+I)"));
    EXPECT_EQ(Button(VideoView::kCaptureVideo)->toolTip(), QStringLiteral("Enregistrer une vidéo (Ctrl+R)"));
    EXPECT_EQ(Button(VideoView::kStop)->toolTip(), QStringLiteral("Arrêter (Ctrl+R)"));
    g_album->showCaptureConfirmation = 0;

    ASSERT_TRUE(query(Cmd::kCaptureImage).enabled);
    ASSERT_TRUE(m_view->OnCommand(Cmd::kCaptureImage));
    EXPECT_TRUE(QFileInfo::exists(m_library.filePath(Today("_image.jpg"))));

    ASSERT_TRUE(query(Cmd::kCaptureVideo).enabled);
    EXPECT_FALSE(query(Cmd::kCaptureVideo).checked);
    ASSERT_TRUE(m_view->OnCommand(Cmd::kCaptureVideo));
    ASSERT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().GetPosition() >= 0.5; }, 10000));
    EXPECT_TRUE(query(Cmd::kCaptureVideo).checked);
    const QString path = m_view->CurrentFilePath();
    ASSERT_TRUE(m_view->OnCommand(Cmd::kCaptureVideo));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    EXPECT_FALSE(query(Cmd::kCaptureVideo).checked);
    // Until the file is finished, no other recording starts.
    EXPECT_FALSE(query(Cmd::kCaptureVideo).enabled);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.Camera().IsRecordingEnding(); }, 10000));
    EXPECT_TRUE(query(Cmd::kCaptureVideo).enabled);
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A page out of sight costs the camera's decoding only; back in sight it shows the
// next frame, not the one it had when it went.
TEST_F(VideoPage, AHiddenPageTakesNoFramesAndShowsANewOneWhenItComesBack)
{
    StartPreview();
    m_view->hide();
    PumpEventsUntil([] { return false; }, 300);  // the frames on their way when it went
    const quint64 hidden = m_player.Session().FrameSerial();
    PumpEventsUntil([] { return false; }, 500);
    EXPECT_EQ(m_player.Session().FrameSerial(), hidden);
    EXPECT_EQ(m_player.Session().State(), PlayerState::Started);
    const QImage old = m_view->Area().viewport()->grab().toImage();

    m_view->show();
    EXPECT_NE(m_view->Area().viewport()->grab().toImage(), old);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().FrameSerial() > hidden + 2; }));
    EXPECT_NE(m_view->Area().viewport()->grab().toImage(), old);
}

TEST_F(VideoPage, AFilePlaysWithItsTransportAndAnUnplayableOneSaysSo)
{
    const QString clip = m_library.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 15, 45));
    ASSERT_TRUE(m_view->OpenFile(clip));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kPause, VideoView::kCaptureImage, Cmd::kFullScreen}));
    QTest::mouseClick(Button(VideoView::kPause), Qt::LeftButton);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Paused; }));
    EXPECT_EQ(ShownButtons(), (std::vector<int>{VideoView::kPlay, VideoView::kCaptureImage, Cmd::kFullScreen}));
    EXPECT_EQ(TimeText().right(5), QStringLiteral("00:03"));
    // The seek bar's arrow key moves one second through the engine's scrub.
    auto* seek = m_view->findChild<QSlider*>(QStringLiteral("seekBar"));
    seek->setFocus();
    const int from = seek->value();
    QTest::keyClick(seek, Qt::Key_Right);
    EXPECT_EQ(seek->value(), from + 1000);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.File().IsScrubbing() && std::abs(m_player.Session().GetPosition() - (from + 1000) / 1000.0) < 0.1; }));
    m_view->UpdateControls();
    EXPECT_TRUE(TimeText().startsWith(QStringLiteral("00:01 / "))) << TimeText().toStdString();

    const QString broken = m_library.filePath(QStringLiteral("broken.wmv"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    // Whether it plays is known after the call, once it has tried to preroll.
    m_view->OpenFile(broken);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().Mode() == PlayerMode::None && !m_prompts.askedDialogs.empty(); }));
    EXPECT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs.front().mainInstruction, QStringLiteral("Impossible d'ouvrir le fichier broken.wmv"));
    EXPECT_EQ(m_prompts.askedDialogs.front().content, QStringLiteral("Le fichier est endommagé ou incomplet."));
    EXPECT_FALSE(m_view->OpenFile(m_library.filePath(QStringLiteral("gone.mp4"))));
    EXPECT_EQ(m_prompts.askedDialogs.back().content, QStringLiteral("Le fichier n'existe pas ou plus à cet endroit."));
    EXPECT_FALSE(Shown("videoControlBar"));
}

TEST_F(VideoPage, AClickOnTheSeekBarJumpsThereAndTheReadOutFollowsWhilePaused)
{
    const QString clip = m_library.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 15, 45));
    ASSERT_TRUE(m_view->OpenFile(clip));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    QTest::mouseClick(Button(VideoView::kPause), Qt::LeftButton);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Paused; }));
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.File().IsScrubbing(); }));
    auto* seek = m_view->findChild<QSlider*>(QStringLiteral("seekBar"));
    ASSERT_GT(seek->width(), 100);
    // 40 % along: a page step would have gone to the end of this three-second clip.
    const double fraction = 0.4;
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(int(seek->width() * fraction), seek->height() / 2));
    EXPECT_NEAR(seek->value(), fraction * seek->maximum(), 0.1 * seek->maximum());
    const QString expected = VideoView::TimeText(seek->value() / 1000.0, m_player.File().GetDuration());
    EXPECT_EQ(TimeText(), expected);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.File().IsScrubbing() && std::abs(m_player.Session().GetPosition() - seek->value() / 1000.0) < 0.1; }));
    m_view->UpdateControls();
    EXPECT_EQ(TimeText(), expected);
}

// A damaged header announcing ages: once the file is read, the bar and the read-out
// give the time it really lasts, and a click on the bar lands inside it.
TEST_F(VideoPage, AFileWhoseHeaderLiesShowsHowLongItReallyLasts)
{
    const QString clip = m_library.filePath(QStringLiteral("damaged.wmv"));
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 15, 45, QStringLiteral("avenc_wmv2 ! asfmux")));
    ASSERT_TRUE(DamageAsfPlayDuration(clip));
    QSignalSpy known(&m_player, &MediaPlayer::DurationKnown);
    ASSERT_TRUE(m_view->OpenFile(clip));
    // The file is read to its end meanwhile, away from the window, which then updates.
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && !known.isEmpty(); }));
    QTest::mouseClick(Button(VideoView::kPause), Qt::LeftButton);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Paused && !m_player.File().IsScrubbing(); }));
    auto* seek = m_view->findChild<QSlider*>(QStringLiteral("seekBar"));
    EXPECT_NEAR(seek->maximum(), 3000, 300);
    EXPECT_EQ(TimeText().section(QStringLiteral(" / "), 1), QStringLiteral("00:03")) << TimeText().toStdString();
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() / 2, seek->height() / 2));
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.File().IsScrubbing() && std::abs(m_player.Session().GetPosition() - seek->value() / 1000.0) < 0.1; }));
    EXPECT_NEAR(m_player.Session().GetPosition(), 1.5, 0.4);
}

TEST_F(VideoPage, TheFullScreenHintCancelledStaysAndTickedIsNotShownAgain)
{
    ASSERT_GE(m_camera, 0);
    StartPreview();
    m_prompts.AnswerTaskDialog(kIdCancel);
    m_view->OnCommand(Cmd::kFullScreen);
    EXPECT_FALSE(m_view->Area().IsFullScreen());
    m_prompts.AnswerTaskDialog(kIdOk, true);
    m_view->OnCommand(Cmd::kFullScreen);
    EXPECT_TRUE(m_view->Area().IsFullScreen());
    EXPECT_EQ(g_album->showExitFullscreenInformation, 0);
    m_view->Area().LeaveFullScreen();
    m_view->OnCommand(Cmd::kFullScreen);
    EXPECT_TRUE(m_view->Area().IsFullScreen());
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, QStringLiteral("Appuyez sur Échap ou F11 pour sortir du mode plein écran."));
    m_view->Area().LeaveFullScreen();
}

namespace {
// A live source that gives one picture, then none: a recording started on it never
// sees a key frame, as when Stop follows Record at once.
GstElement* OnePictureSource(const VideoFormat& format)
{
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstMiniRef<GstCaps> caps = CapsForFormat(format);
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "caps", caps.get(), nullptr);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(format.width * format.height * 3 / 2), nullptr);
    gst_buffer_memset(buffer, 0, 0x80, gst_buffer_get_size(buffer));
    GST_BUFFER_PTS(buffer) = 0;
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    return source;
}

using TestSupport::FileSizeLimit;
}

TEST_F(VideoPage, TheMessageAfterARecordingSaysWhatTheLibraryHolds)
{
    ASSERT_GE(m_camera, 0);
    const QString kept = QStringLiteral(" La partie enregistrée jusque-là \\(\\d\\d:\\d\\d\\) est conservée dans le fichier NAME\\.$");
    struct Ending {
        const char* what;
        const char* instruction;  // patterns; NAME is the recording's name, LIB the library
        const char* content;
        QStringList files;
    };
    SmallDisk smallDisk(6 << 20);
    QTemporaryDir spare;
    std::unique_ptr<FileSizeLimit> limit;
    auto runOne = [&](const Ending& e, const QString& library, bool onePicture, const std::function<void(const QString&)>& during,
                      bool clickStop) {
        SCOPED_TRACE(e.what);
        g_album->libraryPath = library;
        if (onePicture) {
            const VideoFormat format = I420Format(320, 240, 15);
            ASSERT_TRUE(GstMediaEngine::Of(m_player).StartPreviewOfSource(OnePictureSource(format), format));
            ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
        } else {
            StartPreview();
        }
        m_prompts.askedDialogs.clear();
        QTest::mouseClick(Button(VideoView::kCaptureVideo), Qt::LeftButton);
        ASSERT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
        const QString path = m_view->CurrentFilePath();
        during(path + QStringLiteral(".part"));
        if (clickStop)
            QTest::mouseClick(Button(VideoView::kStop), Qt::LeftButton);
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().Mode() != PlayerMode::Recording && !m_player.Camera().IsRecordingEnding(); },
                                    20000));
        limit.reset();
        ASSERT_FALSE(m_prompts.askedDialogs.empty());
        const TaskDialog& told = m_prompts.askedDialogs.back();
        auto pattern = [&](const char* text) {
            QString p = QString::fromUtf8(text);
            p.replace(QStringLiteral("KEPT"), kept);
            p.replace(QStringLiteral("NAME"), QRegularExpression::escape(QFileInfo(path).fileName()));
            p.replace(QStringLiteral("LIB"), QRegularExpression::escape(library));
            return QRegularExpression(QStringLiteral("^") + p);
        };
        EXPECT_TRUE(pattern(e.instruction).match(told.mainInstruction).hasMatch()) << told.mainInstruction.toStdString();
        EXPECT_TRUE(pattern(e.content).match(told.content).hasMatch()) << told.content.toStdString();
        QStringList files;
        for (const QString& file : e.files)
            files << QString(file).replace(QStringLiteral("NAME"), QFileInfo(path).fileName());
        EXPECT_EQ(QDir(library).entryList(QDir::Files | QDir::System, QDir::Name), files);
        // The library's view of what is there is the truth: nothing half-made is left.
        EXPECT_TRUE(QDir(library).entryList({QStringLiteral("*.repairing")}, QDir::Files).isEmpty());
    };
    auto written = [](qint64 bytes) {
        return [bytes](const QString& part) {
            ASSERT_TRUE(PumpEventsUntil([&] { return QFileInfo(part).size() > bytes; }, 20000));
        };
    };
    auto nothing = [](const QString&) {};

    runOne({"stopped by the user", "La vidéo NAME \\(\\d\\d:\\d\\d\\) a été enregistrée dans la bibliothèque$", "$", {"NAME"}},
           m_library.path(), false, written(200000), true);
    runOne({"no picture before the stop", "Aucune vidéo n'a été enregistrée$",
            "Aucune image n'est arrivée de la caméra avant l'arrêt", {}},
           spare.path(), true, nothing, true);
    if (smallDisk.Mounted()) {
        runOne({"disk full", "L'enregistrement s'est arrêté avant la fin$", "Le disque est plein\\.KEPT", {"NAME"}},
               smallDisk.Path(), false, nothing, false);
        const auto lowSpace = std::count_if(m_prompts.askedDialogs.begin(), m_prompts.askedDialogs.end(), [](const TaskDialog& d) {
            return d.mainInstruction == QStringLiteral("Le disque est presque plein");
        });
        EXPECT_EQ(lowSpace, 1);
        const QString saved = smallDisk.FilePath(QDir(smallDisk.Path()).entryList(QDir::Files).value(0));
        EXPECT_TRUE(m_view->OpenFile(saved));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.File().GetDuration() > 0.2; }));
        m_player.Session().Close();
    } else {
        std::printf("[ skipped  ] the disk-full ending: no tmpfs can be mounted here\n");
    }
    QTemporaryDir limited;
    runOne({"a write refused", "L'enregistrement s'est arrêté avant la fin$",
            "Le système a refusé l'écriture : .*File too large\\. La partie enregistrée jusque-là \\(\\d\\d:\\d\\d\\) est dans le "
            "fichier NAME\\.part, qui sera réparé au prochain démarrage\\.$",
            {"NAME.part"}},
           limited.path(), false, [&](const QString&) { limit = std::make_unique<FileSizeLimit>(300000); }, false);
    const QString doomed = m_library.filePath(QStringLiteral("doomed"));
    ASSERT_TRUE(QDir().mkpath(doomed));
    runOne({"library folder removed", "L'enregistrement s'est arrêté avant la fin$",
            "Le dossier LIB n'existe pas\\. Rien n'a pu être conservé\\.$", {}},
           doomed, false, [&](const QString& part) {
               written(100000)(part);
               QDir(doomed).removeRecursively();
           }, false);
    EXPECT_FALSE(QFileInfo::exists(doomed));
    runOne({"camera pulled out", "L'enregistrement s'est arrêté avant la fin$",
            "La caméra oculaire Kavari a été déconnectée de cet ordinateur\\.KEPT", {"NAME"}},
           spare.path(), false, [&](const QString& part) {
               written(200000)(part);
               std::thread([] { SyntheticCamera::Unplug(); }).join();
           }, false);
    SyntheticCamera::Plug();
}

TEST_F(VideoPage, CapturesOnAFullOrReadOnlyDiskSayWhy)
{
    ASSERT_GE(m_camera, 0);
    struct Case {
        const char* what;
        bool readOnly;
        int command;
        const char* instruction;
        const char* content;
    };
    const Case cases[] = {
        {"picture, full disk", false, VideoView::kCaptureImage, "Impossible d'enregistrer une image", "Le disque est plein."},
        {"video, full disk", false, VideoView::kCaptureVideo, "Impossible d'enregistrer une vidéo", "Le disque est plein."},
        {"picture, read-only disk", true, VideoView::kCaptureImage, "Impossible d'enregistrer une image",
         "Vous n'avez pas le droit d'écrire dans ce dossier ou ce fichier."},
        {"video, read-only disk", true, VideoView::kCaptureVideo, "Impossible d'enregistrer une vidéo",
         "Vous n'avez pas le droit d'écrire dans ce dossier ou ce fichier."},
    };
    StartPreview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(4 << 20);
        if (!disk.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        ASSERT_TRUE(disk.FillUntil(c.readOnly ? (1 << 20) : 0));
        if (c.readOnly) {
            ASSERT_TRUE(disk.MakeReadOnly());
        }
        g_album->libraryPath = disk.Path();
        m_prompts.askedDialogs.clear();
        QTest::mouseClick(Button(c.command), Qt::LeftButton);
        ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
        EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, QString::fromUtf8(c.instruction));
        EXPECT_EQ(m_prompts.askedDialogs[0].content, QString::fromUtf8(c.content));
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files), QStringList{QStringLiteral("filler")});
        EXPECT_NE(m_player.Session().Mode(), PlayerMode::Recording);
        if (m_player.Session().State() != PlayerState::Started)
            StartPreview();
    }
}

TEST_F(VideoPage, WhileRecordingTheClockCountsFromItsStartTheFormatIsLockedAndLostFramesAreShown)
{
    CameraPane pane(m_player);
    QObject::connect(m_view.get(), &VideoView::CameraChanged, &pane, &CameraPane::Rebuild);
    constexpr int k1080p = 2;  // 30 fps, more than a shared core makes
    StartPreview(k1080p);
    // Far enough into the preview that a clock counting from it would read seconds.
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().GetPosition() >= 3.0; }, 10000));
    ASSERT_TRUE(pane.FormatList());
    EXPECT_TRUE(pane.FormatList()->isEnabled());

    QTest::mouseClick(Button(VideoView::kCaptureVideo), Qt::LeftButton);
    QElapsedTimer recording;
    recording.start();
    ASSERT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
    m_view->UpdateControls();
    EXPECT_EQ(TimeText(), QStringLiteral("00:00 / --:--"));
    // Another format would open the camera again and end the recording.
    ASSERT_TRUE(pane.FormatList());
    EXPECT_FALSE(pane.FormatList()->isEnabled());
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().GetPosition() >= 1.0; }));
    EXPECT_NEAR(m_player.Session().GetPosition(), recording.elapsed() / 1000.0, 0.4);

    {
        StarvedCpu starved(8);
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Camera().DroppedFrames() > 0; }, 10000));
    }
    const qint64 before = m_player.Camera().DroppedFrames();
    m_view->UpdateControls();
    const qint64 after = m_player.Camera().DroppedFrames();
    ASSERT_TRUE(Shown("droppedText"));
    const QString dropped = m_view->findChild<QLabel*>(QStringLiteral("droppedText"))->text();
    ASSERT_TRUE(dropped.startsWith(QStringLiteral("Images perdues : "))) << dropped.toStdString();
    const qint64 shown = dropped.section(u' ', -1).toLongLong();
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);

    m_prompts.AnswerTaskDialog(kIdOk);
    QTest::mouseClick(Button(VideoView::kStop), Qt::LeftButton);
    ASSERT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.Camera().IsRecordingEnding(); }, 10000));
    m_view->UpdateControls();
    EXPECT_FALSE(Shown("droppedText"));
    ASSERT_TRUE(pane.FormatList());
    EXPECT_TRUE(pane.FormatList()->isEnabled());
}
