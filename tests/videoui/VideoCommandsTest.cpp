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
#include "frame/Pane.h"
#include "prompts/ScriptedPrompts.h"
#include "video/gst/DeviceWatch.h"
#include "video/MediaPlayer.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "video/ui/MediaPlayerView.h"
#include "video/ui/VideoView.h"

#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
bool Running()
{
    return g_mediaPlayer->State() == PlayerState::Started && g_mediaPlayer->FrameSerial() > 1;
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
    EXPECT_EQ(g_mediaPlayer->Mode(), PlayerMode::None);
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
    EXPECT_EQ(g_mediaPlayer->Mode(), PlayerMode::File);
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
    ASSERT_TRUE(PumpEventsUntil(Running));
    EXPECT_EQ(frame.CurrentPage(), CMainFrame::kDocumentPage);
    EXPECT_EQ(frame.Tabs().currentIndex(), int(CMainFrame::kDocumentPage));
    EXPECT_TRUE(prompts.askedDialogs.empty());
    // The preview is there on the Video page, with its pane.
    frame.SelectPage(CMainFrame::kVideoPage);
    EXPECT_TRUE(frame.CameraPane().isVisibleTo(&frame.VideoHost()));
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
    ASSERT_EQ(g_mediaPlayer->Mode(), PlayerMode::Recording);
    frame.Commands().UpdateAll();
    EXPECT_FALSE(frame.Commands().Query(Cmd::kVideoPreview).enabled);

    prompts.AnswerTaskDialog(kIdOk);
    frame.VideoView().OnCommand(VideoView::kStop);
    ASSERT_EQ(g_mediaPlayer->Mode(), PlayerMode::Preview);
    frame.Commands().UpdateAll();
    EXPECT_TRUE(frame.Commands().Query(Cmd::kVideoPreview).enabled);
    g_mediaPlayer->Destroy();
}
