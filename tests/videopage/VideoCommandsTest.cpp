// The main window's video commands on the synthetic camera: the preview started at
// start-up and toggled, the camera pane beside it, the zoom read-out, and a video
// file opened from the window.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "TestSupport.h"
#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "frame/CMainFrame.h"
#include "frame/CStatusBarCtrl.h"
#include "frame/ChildView.h"
#include "widgets/Pane.h"
#include "prompts/ScriptedPrompts.h"
#include "video/gst/DeviceWatch.h"
#include "video/gst/GstMediaEngine.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "videopage/CameraPane.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/TimeLapseDialog.h"
#include "videopage/VideoView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <gst/app/gstappsrc.h>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
bool Running()
{
    return g_mediaPlayer->Session().State() == PlayerState::Started && g_mediaPlayer->Session().FrameSerial() > 1;
}
}

TEST(VideoCommands, PreviewAtStartUpTogglesWithItsPaneAndGivesWayToAFile)
{
    InterfaceLanguage french(false);
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
    SyntheticCamera::Enable();
    ScriptedPrompts prompts;
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(g_mediaPlayer->Create());
    frame.SelectPage(CMainFrame::kLibraryPage);
    frame.StartPreviewIfCameraAttached();
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kVideoPage);
    ASSERT_TRUE(PumpEventsUntil(Running));
    EXPECT_NE(g_selectedFormatIndex, -1); // the camera's default format, kept for the next preview
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Query(Cmd::kVideoPreview).checked);
    EXPECT_TRUE(frame.Commands().Query(Cmd::kVideoSettings).enabled);
    EXPECT_TRUE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
    EXPECT_TRUE(frame.Commands().Query(Cmd::kFullScreen).enabled);
    EXPECT_TRUE(frame.Commands().Query(Cmd::kZoom100).checked);

    // The zoom commands reach the video area, and the read-out follows it.
    frame.Commands().Execute(Cmd::kZoomOut);
    EXPECT_NEAR(frame.VideoView().Area().ZoomFactor(), 0.9, 1e-9);
    EXPECT_EQ(frame.StatusBar().Text(1), QStringLiteral("Zoom 90 %"));
    frame.Commands().Execute(Cmd::kZoom200);
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Query(Cmd::kZoom200).checked);
    EXPECT_FALSE(frame.Commands().Query(Cmd::kZoom100).checked);

    frame.Commands().Execute(Cmd::kVideoPreview);
    EXPECT_EQ(g_mediaPlayer->Session().Mode(), PlayerMode::None);
    frame.Commands().UpdateAll();
    EXPECT_FALSE(frame.Commands().Query(Cmd::kVideoPreview).checked);
    EXPECT_FALSE(frame.Commands().Query(Cmd::kVideoSettings).enabled);
    EXPECT_FALSE(frame.Commands().Query(Cmd::kFullScreen).enabled);
    EXPECT_FALSE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
    EXPECT_EQ(frame.StatusBar().Text(1), QString());

    frame.Commands().Execute(Cmd::kVideoPreview);
    ASSERT_TRUE(PumpEventsUntil(Running));
    EXPECT_EQ(frame.VideoView().Area().ZoomFactor(), 1.0);

    // A video file takes the page's place and hides the camera pane.
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.MP4"));
    ASSERT_TRUE(MakeTestVideo(clip, 160, 120, 15, 15));
    frame.SelectPage(CMainFrame::kLibraryPage);
    EXPECT_TRUE(frame.OpenPath(clip));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kVideoPage);
    EXPECT_EQ(g_mediaPlayer->Session().Mode(), PlayerMode::File);
    EXPECT_FALSE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
    EXPECT_TRUE(prompts.askedDialogs.empty());
    g_mediaPlayer->Destroy();
}

// As `zelvio FILE` starts with the camera connected: the file opens first, then the
// engine starts and the camera's preview with it, behind the file's page.
TEST(VideoCommands, AFileOpenedAtStartUpStaysInFrontOfTheCameraPreview)
{
    InterfaceLanguage french(false);
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
    SyntheticCamera::Enable();
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("slide.png"));
    ASSERT_TRUE(picture.save(path));

    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(frame.OpenPath(path));
    ASSERT_TRUE(g_mediaPlayer->Create());
    frame.StartPreviewIfCameraAttached();
    // Behind the Document page the preview plays without sending its frames to the page.
    ASSERT_TRUE(PumpEventsUntil([] { return g_mediaPlayer->Session().State() == PlayerState::Started; }));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);
    EXPECT_EQ(frame.Tabs().currentIndex(), int(CMainFrame::kDocumentPage));
    EXPECT_TRUE(prompts.askedDialogs.empty());
    // The preview is there on the Video page, with its pane and its frames.
    frame.SelectPage(CMainFrame::kVideoPage);
    EXPECT_TRUE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
    EXPECT_TRUE(PumpEventsUntil(Running));
    g_mediaPlayer->Destroy();
}

TEST(VideoCommands, WhileRecordingThePreviewCommandCannotOpenTheCameraAgain)
{
    InterfaceLanguage french(false);
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
    SyntheticCamera::Enable();
    ScriptedPrompts prompts;
    QTemporaryDir library;
    g_album->libraryPath = library.path();
    g_album->showCaptureConfirmation = 1;
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(g_mediaPlayer->Create());
    frame.StartPreviewIfCameraAttached();
    ASSERT_TRUE(PumpEventsUntil(Running));
    frame.VideoView().OnCommand(VideoView::kCaptureVideo);
    ASSERT_EQ(g_mediaPlayer->Session().Mode(), PlayerMode::Recording);
    frame.Commands().UpdateAll();
    EXPECT_FALSE(frame.Commands().Query(Cmd::kVideoPreview).enabled);

    prompts.AnswerTaskDialog(kIdOk);
    frame.VideoView().OnCommand(VideoView::kStop);
    ASSERT_EQ(g_mediaPlayer->Session().Mode(), PlayerMode::Preview);
    ASSERT_TRUE(PumpEventsUntil([&] { return !prompts.askedDialogs.empty(); }, 10000));
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Query(Cmd::kVideoPreview).enabled);
    g_mediaPlayer->Destroy();
}

// A camera whose pictures do not fit the format asked for fails once it is asked for
// them: the page says so, and the pane of a camera that never played goes.
TEST(VideoCommands, APreviewThatFailsToStartSaysSoAndTakesItsPaneAway)
{
    InterfaceLanguage french(false);
    ScriptedPrompts prompts;
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(g_mediaPlayer->Create());
    frame.SelectPage(CMainFrame::kVideoPage);
    frame.CameraPane().show();  // as the preview command shows it

    GstElement* source = gst_element_factory_make("appsrc", "misfit");
    GstMiniRef<GstCaps> caps(gst_caps_from_string("video/x-raw,format=I420,width=320,height=240,framerate=30/1"));
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "caps", caps.get(), nullptr);
    gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_new_allocate(nullptr, 320 * 240 * 3 / 2, nullptr));
    const VideoFormat format = I420Format(640, 480, 30);
    ASSERT_TRUE(GstMediaEngine::Of(*g_mediaPlayer).StartPreviewOfSource(source, format));
    EXPECT_TRUE(frame.VideoView().findChild<QWidget*>(QStringLiteral("waitText"))->isVisibleTo(&frame.VideoView()));
    ASSERT_TRUE(PumpEventsUntil([] { return g_mediaPlayer->Session().Mode() == PlayerMode::None; }));
    EXPECT_FALSE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
    ASSERT_EQ(prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(prompts.askedDialogs.front().mainInstruction, UiString(Str::CannotPreviewVideo));
    g_mediaPlayer->Destroy();
}

namespace {
// Answers the time-lapse dialog once it is shown: interval, then a count or a duration.
void AnswerTimeLapseDialog(double interval, int count, double duration = -1)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TimeLapseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("interval"))->setValue(interval);
        if (duration >= 0) {
            dialog->findChild<QRadioButton*>(QStringLiteral("byDuration"))->setChecked(true);
            dialog->findChild<QDoubleSpinBox*>(QStringLiteral("duration"))->setValue(duration);
        } else {
            dialog->findChild<QSpinBox*>(QStringLiteral("count"))->setValue(count);
        }
        dialog->accept();
    });
}
}

TEST(VideoCommands, TimeLapseFromTheMenuShowsItsProgressAndTheSameItemStopsIt)
{
    InterfaceLanguage french(false);
    MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
    SyntheticCamera::Enable();
    ScriptedPrompts prompts;
    QTemporaryDir library;
    g_album->libraryPath = library.path();
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(g_mediaPlayer->Create());
    frame.StartPreviewIfCameraAttached();
    ASSERT_TRUE(PumpEventsUntil(Running));
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Query(Cmd::kTimeLapse).enabled);
    EXPECT_FALSE(frame.Commands().Query(Cmd::kTimeLapse).checked);

    // 0.6 s at 0.3 s: three pictures, into a folder of the library named after the start.
    AnswerTimeLapseDialog(0.3, 0, 0.6);
    frame.Commands().Execute(Cmd::kTimeLapse);
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Query(Cmd::kTimeLapse).checked);
    // The next is due within the 0.3 s, or already (a loaded machine may take that long over the first).
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Intervalles : image 1 sur 3, la suivante dans [01] s"))
                    .match(frame.StatusBar().Text(0))
                    .hasMatch())
        << frame.StatusBar().Text(0).toStdString();
    ASSERT_TRUE(PumpEventsUntil([&] {
        frame.Commands().UpdateAll();
        return !frame.Commands().Query(Cmd::kTimeLapse).checked;
    }, 20000));
    EXPECT_EQ(frame.StatusBar().Text(0), QString());
    const QStringList folders = QDir(library.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const QStringList pictures = QDir(library.filePath(folders[0])).entryList(QDir::Files, QDir::Name);
    EXPECT_LE(pictures.size(), 3);
    EXPECT_GE(pictures.size(), 2);  // one may be passed over on a machine stalled for 0.3 s
    EXPECT_EQ(pictures.value(0), QStringLiteral("0001.jpg"));

    // A long one, stopped by the same item while the page is hidden: pictures go on meanwhile.
    AnswerTimeLapseDialog(0.3, 1000);
    frame.Commands().Execute(Cmd::kTimeLapse);
    frame.SelectPage(CMainFrame::kLibraryPage);
    const QString second = QDir(library.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).value(1);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(PumpEventsUntil([&] { return QDir(library.filePath(second)).entryList(QDir::Files).size() >= 3; }, 20000));
    frame.Commands().Execute(Cmd::kTimeLapse);
    frame.Commands().UpdateAll();
    EXPECT_FALSE(frame.Commands().Query(Cmd::kTimeLapse).checked);
    const QStringList kept = QDir(library.filePath(second)).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(kept.size(), 3);
    // Pictures taken while hidden are new frames, not the last one shown over again.
    EXPECT_NE(QImage(library.filePath(second + u'/' + kept[1])), QImage(library.filePath(second + u'/' + kept[2])));
    EXPECT_TRUE(prompts.askedDialogs.empty());
    g_mediaPlayer->Destroy();
}

// A series keeps one colour and one size: the camera pane locks what would change them
// while it runs, after the camera came back too, and frees them when it ends.
TEST(VideoCommands, ATimeLapseLocksTheWhiteBalanceResetAndFormatWhileItRuns)
{
    InterfaceLanguage french(false);
    SyntheticCamera::Enable();
    ScriptedPrompts prompts;
    QTemporaryDir library;
    g_album->libraryPath = library.path();
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(g_mediaPlayer->Create());
    frame.StartPreviewIfCameraAttached();
    ASSERT_TRUE(PumpEventsUntil(Running));
    auto* pane = qobject_cast<::CameraPane*>(&frame.CameraPane());
    ASSERT_NE(pane, nullptr);
    int wb = -1;
    for (int k = 0; k < int(g_mediaPlayer->Capture().CameraProperties().size()); ++k)
        if (g_mediaPlayer->Capture().CameraProperties()[size_t(k)].number == kWhiteBalance)
            wb = k;
    ASSERT_GE(wb, 0);
    ASSERT_NE(pane->AutoBox(wb), nullptr);
    if (!pane->AutoBox(wb)->isChecked())
        pane->AutoBox(wb)->click();
    qint32 value = 0;
    bool automatic = false;
    ASSERT_TRUE(g_mediaPlayer->Capture().GetCameraProperty(wb, value, automatic));
    ASSERT_TRUE(automatic);
    const auto expectLocked = [&](bool locked) {
        ASSERT_NE(pane->FormatList(), nullptr);
        EXPECT_EQ(pane->AutoBox(wb)->isEnabled(), !locked);
        EXPECT_FALSE(pane->Slider(wb)->isEnabled());  // automatic, or held
        EXPECT_EQ(pane->ResetButton()->isEnabled(), !locked);
        EXPECT_EQ(pane->FormatList()->isEnabled(), !locked);
        EXPECT_TRUE(pane->Slider(0)->isEnabled());  // the brightness is the user's to set
        ASSERT_TRUE(g_mediaPlayer->Capture().GetCameraProperty(wb, value, automatic));
        EXPECT_EQ(automatic, !locked);
        EXPECT_EQ(pane->AutoBox(wb)->isChecked(), !locked);
    };

    AnswerTimeLapseDialog(0.3, 1000);
    frame.Commands().Execute(Cmd::kTimeLapse);
    {
        SCOPED_TRACE("running");
        expectLocked(true);
    }
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    ASSERT_TRUE(PumpEventsUntil([] { return g_mediaPlayer->Session().Mode() == PlayerMode::None; }));
    std::thread([] { SyntheticCamera::Plug(); }).join();
    // The series goes on once the camera shows frames again, with the white balance held again.
    const QString folder = QDir(library.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
    const qsizetype before = QDir(library.filePath(folder)).entryList(QDir::Files).size();
    ASSERT_TRUE(PumpEventsUntil([&] { return QDir(library.filePath(folder)).entryList(QDir::Files).size() > before; }, 20000));
    {
        SCOPED_TRACE("after the camera came back");
        ASSERT_NE(pane->AutoBox(wb), nullptr);
        EXPECT_FALSE(pane->AutoBox(wb)->isEnabled());
        EXPECT_FALSE(pane->AutoBox(wb)->isChecked());
        EXPECT_FALSE(pane->ResetButton()->isEnabled());
        EXPECT_FALSE(pane->FormatList()->isEnabled());
    }

    frame.Commands().Execute(Cmd::kTimeLapse);
    {
        SCOPED_TRACE("ended");
        expectLocked(false);
    }
    EXPECT_TRUE(prompts.askedDialogs.empty());
    g_mediaPlayer->Destroy();
}
