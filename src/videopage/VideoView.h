#pragma once
// The Video page's main view: the video area, the control bar under it (transport
// and capture buttons, the seek bar or the recording indicator, the time
// read-out) and the wait text while a camera opens. It turns the engine's
// notifications into control updates and messages, saves captures into the
// library folder and plays video files for the main window.
#include "videopage/PlayerFrameSource.h"
#include "widgets/CommandLayer.h"

#include <QWidget>
#include <memory>

class MediaPlayer;
class MediaPlayerView;
class QLabel;
class QProgressBar;
class QSlider;
class QTimer;
class QToolButton;
class TimeLapse;

class VideoView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    // The control bar's own commands.
    enum : int { kPlay = 500, kPause = 501, kStop = 502, kCaptureVideo = 503, kCaptureImage = 504 };
    // The keys of the capture commands, in the Video menu and the buttons' tips.
    static constexpr QKeyCombination kCaptureImageKey{Qt::ControlModifier, Qt::Key_I};
    static constexpr QKeyCombination kCaptureVideoKey{Qt::ControlModifier, Qt::Key_R};

    // The engine outlives the page.
    explicit VideoView(MediaPlayer& player, QWidget* parent = nullptr);
    ~VideoView() override;

    MediaPlayerView& Area() const { return *m_area; }
    // Plays a video file: true once it is on its way (one that turns out unplayable is
    // told when its session fails); else says why. Either way the zoom goes back to 100 %.
    bool OpenFile(const QString& path);
    // Shows, hides and fills the controls after the engine's mode and state.
    void UpdateControls();
    // The played file, or the one being recorded; empty otherwise.
    QString CurrentFilePath() const { return m_currentFile; }
    void ClearCurrentFilePath() { m_currentFile.clear(); }

    // "mm:ss / mm:ss": minutes and seconds as a time of day shows them (3725 s
    // reads 02:05); a negative time shows "--:--".
    static QString TimeText(double position, double duration);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

Q_SIGNALS:
    // The camera's formats or controls may have changed (a session became ready,
    // the camera left, a recording began or ended and with it the lock on the
    // format): the camera pane rebuilds itself.
    void CameraChanged();
    // A running time-lapse's progress for the status bar; empty when it ended.
    void StatusText(const QString& text);
    // A time-lapse began, held the camera's controls again, or ended: the camera pane
    // locks or frees what the series holds.
    void TimeLapseRunning(bool running);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void PlaceChildren();
    void BuildBar();
    QToolButton* AddButton(int id, const QString& image, const QString& tip);
    void OnOpenCameraRemoved();
    void OnStateChanged();
    void OnSessionFailed();
    void OnLowDiskSpace();
    void OnSeek(int milliseconds);
    bool CanCaptureImage() const;
    bool CanStartRecording() const;
    void StopRecording();
    void CaptureVideo();
    void CaptureImage();
    void EnterFullScreen();
    void ConfirmSaved(const QString& path);
    // Says what the recording whose file was just finished left in the library (when it
    // was started here); a cause noted when it was cut replaces the one the writer gives.
    void ReportRecording();
    // The message that comes with a "Ne plus afficher ce message" box; false when
    // it was cancelled. A ticked box turns `setting` off.
    // False when the user cancelled it. A ticked box turns the setting off when the
    // message is confirmed, or, where a cancel changes nothing else, also when cancelled.
    bool ShowSwitchableMessage(const QString& text, int32_t& setting, bool boxCountsWhenCancelled);
    void SetPositionTimer(bool running);
    void ToggleTimeLapse();
    void ShowTimeLapseStatus();
    void TimeLapseEnded();

    MediaPlayer& m_player;
    PlayerFrameSource m_source;
    MediaPlayerView* m_area = nullptr;
    QLabel* m_waitText = nullptr;
    QLabel* m_noCameraText = nullptr; // instead of a plain grey page when nothing can show

    QWidget* m_bar = nullptr;
    QToolButton* m_buttons[5] = {};
    QToolButton* m_fullScreenButton = nullptr;
    QSlider* m_seekBar = nullptr;
    QProgressBar* m_recordingIndicator = nullptr;
    QLabel* m_timeText = nullptr;
    QLabel* m_droppedText = nullptr;
    QTimer* m_positionTimer = nullptr;
    QString m_currentFile;
    std::unique_ptr<TimeLapse> m_timeLapse;
    QTimer* m_timeLapseStatus = nullptr;  // the status bar's count-down, once a second
    bool m_recordingOn = false;  // a recording started here whose end is not told yet
    QString m_recordingFile;
    QString m_recordingEndCause;  // what cut it, told with its file
    bool m_updating = false;
    bool m_displayHidden = false;  // hidden since the frames last went to the display
};
