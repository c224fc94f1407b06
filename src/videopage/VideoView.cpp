#include "videopage/VideoView.h"
#include "video/TimeLapse.h"

#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "video/MediaPlayer.h"
#include "video/RecordingReport.h"
#include "videopage/MediaPlayerView.h"
#include "widgets/ProgramImages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QKeySequence>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kPositionPeriodMs = 100;

// A click on the groove moves the seek bar to the place clicked, as in media players,
// instead of a page towards it; the handle is then under the pointer and drags on.
class SeekBar final : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && maximum() > minimum()) {
            QStyleOptionSlider option;
            initStyleOption(&option);
            const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
            const QPoint at = event->position().toPoint();
            if (!handle.contains(at)) {
                const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
                const int span = groove.width() - handle.width();
                const int x = at.x() - groove.x() - handle.width() / 2;
                setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span, option.upsideDown));
            }
        }
        QSlider::mousePressEvent(event);
    }
};

// "Capture image (Ctrl+I)": a button's tip names the key that does the same.
QString WithKey(const QString& tip, QKeyCombination key)
{
    return tip + QStringLiteral(" (") + QKeySequence(key).toString(QKeySequence::NativeText) + u')';
}

}

VideoView::VideoView(MediaPlayer& player, QWidget* parent)
    : QWidget(parent), m_player(player), m_source(player)
{
    setObjectName(QStringLiteral("videoView"));
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    m_area = new MediaPlayerView(m_source, this);
    connect(&m_player, &MediaPlayer::FrameReady, m_area, &MediaPlayerView::OnFrameReady);
    connect(&m_player, &MediaPlayer::DeviceListChanged, this, &VideoView::UpdateControls); // a camera came or went
    connect(&m_player, &MediaPlayer::OpenCameraRemoved, this, &VideoView::OnOpenCameraRemoved);
    connect(&m_player, &MediaPlayer::RecordingStopped, this, &VideoView::UpdateControls);
    connect(&m_player, &MediaPlayer::RecordingFinished, this, &VideoView::ReportRecording);
    connect(&m_player, &MediaPlayer::LowDiskSpace, this, &VideoView::OnLowDiskSpace);
    connect(&m_player, &MediaPlayer::StateChanged, this, &VideoView::OnStateChanged);
    connect(&m_player, &MediaPlayer::DurationKnown, this, &VideoView::UpdateControls);
    connect(&m_player, &MediaPlayer::SessionFailed, this, &VideoView::OnSessionFailed);
    m_timeLapseStatus = new QTimer(this);
    m_timeLapseStatus->setInterval(1000);
    connect(m_timeLapseStatus, &QTimer::timeout, this, &VideoView::ShowTimeLapseStatus);

    m_waitText = new QLabel(UiString(Str::PleaseWait), this);
    m_waitText->setObjectName(QStringLiteral("waitText"));
    m_waitText->setAlignment(Qt::AlignCenter);
    m_waitText->setFont(g_messageFont);
    QPalette white = m_waitText->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_waitText->setPalette(white);
    m_waitText->hide();
    m_noCameraText = new QLabel(UiString(Str::CameraNotConnected) + u'\n' + UiString(Str::ConnectTheCamera), this);
    m_noCameraText->setObjectName(QStringLiteral("noCameraText"));
    m_noCameraText->setAlignment(Qt::AlignCenter);
    m_noCameraText->setWordWrap(true);
    m_noCameraText->setFont(g_messageFont);
    m_noCameraText->setPalette(white);
    m_noCameraText->hide();

    m_positionTimer = new QTimer(this);
    m_positionTimer->setInterval(kPositionPeriodMs);
    connect(m_positionTimer, &QTimer::timeout, this, &VideoView::UpdateControls);
    UpdateControls();
}

VideoView::~VideoView()
{
    // A series still running ends with its controls given back, telling no one.
    if (m_timeLapse) {
        m_timeLapse->disconnect(this);
        m_timeLapse->Stop();
    }
    // The engine outlives the page: whoever shows frames next gets them.
    m_player.SetDisplayActive(true);
}

// A hidden page costs the camera's decoding only; once shown it waits for the newest
// frame rather than show the one held from before.
void VideoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const PlayerMode mode = m_player.Session().Mode();
    if (m_displayHidden && (mode == PlayerMode::Preview || mode == PlayerMode::Recording))
        m_source.SkipFramesUpTo(m_player.Session().FrameSerial());
    m_displayHidden = false;
    m_player.SetDisplayActive(true);
}

void VideoView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_displayHidden = true;
    // A time-lapse takes its pictures from the frames the display would get.
    m_player.SetDisplayActive(m_timeLapse && m_timeLapse->IsRunning());
}

// The bar is built the first time something plays: until then it has nothing to show,
// and its widgets are no part of the window's first picture.
void VideoView::BuildBar()
{
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("videoControlBar"));
    m_bar->setAutoFillBackground(true);
    m_bar->setBackgroundRole(QPalette::Button);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_buttons[0] = AddButton(kPlay, QStringLiteral("Images/play.png"), UiString(Str::PlayButton));
    m_buttons[1] = AddButton(kPause, QStringLiteral("Images/pause.png"), UiString(Str::PauseButton));
    m_buttons[2] = AddButton(kStop, QStringLiteral("Images/stop.png"), WithKey(UiString(Str::StopButton), kCaptureVideoKey));
    m_buttons[3] = AddButton(kCaptureVideo, QStringLiteral("Images/rec.png"), WithKey(UiString(Str::CaptureVideo), kCaptureVideoKey));
    m_buttons[4] = AddButton(kCaptureImage, QStringLiteral("Images/camera.png"), WithKey(UiString(Str::CaptureImage), kCaptureImageKey));

    m_seekBar = new SeekBar(Qt::Horizontal, m_bar);
    m_seekBar->setObjectName(QStringLiteral("seekBar"));
    m_seekBar->setTickPosition(QSlider::NoTicks);
    // Milliseconds: the arrow keys move a second, Page Up and Page Down five.
    m_seekBar->setSingleStep(1000);
    m_seekBar->setPageStep(5000);
    m_seekBar->hide();
    connect(m_seekBar, &QSlider::valueChanged, this, &VideoView::OnSeek);
    connect(m_seekBar, &QSlider::sliderReleased, this, [this] { m_area->setFocus(Qt::OtherFocusReason); });
    m_recordingIndicator = new QProgressBar(m_bar);
    m_recordingIndicator->setObjectName(QStringLiteral("recordingIndicator"));
    m_recordingIndicator->setTextVisible(false);
    m_recordingIndicator->setRange(0, 0); // the moving marquee
    m_recordingIndicator->setMaximumHeight(15);
    m_recordingIndicator->hide();
    // The seek bar and the indicator share the stretching middle of the bar.
    row->addWidget(m_seekBar, 1);
    row->addWidget(m_recordingIndicator, 1);
    m_timeText = new QLabel(m_bar);
    m_timeText->setObjectName(QStringLiteral("timeText"));
    m_timeText->setFont(g_messageFont);
    m_timeText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeText->setMinimumWidth(m_timeText->fontMetrics().horizontalAdvance(QStringLiteral("00:00 / 00:00")) + 8);
    m_timeText->hide();
    row->addWidget(m_timeText);
    // Frames the recording lost (a machine too busy for the camera), shown once there are any.
    m_droppedText = new QLabel(m_bar);
    m_droppedText->setObjectName(QStringLiteral("droppedText"));
    m_droppedText->setFont(g_messageFont);
    m_droppedText->hide();
    row->addWidget(m_droppedText);
    // Without the middle, the buttons before it stay on the left and full screen goes right.
    row->addStretch(0);
    m_fullScreenButton = AddButton(Cmd::kFullScreen, QStringLiteral("Images/enlarge.png"), UiString(Str::FullScreenWithKey).section(u'\t', 0, 0).remove(u'&'));
    m_bar->hide();
}

QToolButton* VideoView::AddButton(int id, const QString& image, const QString& tip)
{
    auto* button = new QToolButton(m_bar);
    button->setObjectName(QStringLiteral("videoButton%1").arg(id));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The bar is hidden until something plays: the picture is read when first drawn.
    const QIcon icon = LoadProgramIcon(image, QString(), palette().color(QPalette::Button));
    if (icon.isNull()) {
        button->setText(tip);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(icon);
        button->setIconSize(QSize(32, 32));
    }
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    m_bar->layout()->addWidget(button);
    return button;
}

QString VideoView::TimeText(double position, double duration)
{
    return ClockText(position) + QStringLiteral(" / ") + ClockText(duration);
}

void VideoView::UpdateControls()
{
    const PlayerMode mode = m_player.Session().Mode();
    const PlayerState state = m_player.Session().State();
    const bool file = mode == PlayerMode::File;
    const bool recording = mode == PlayerMode::Recording;
    const bool camera = mode == PlayerMode::Preview || recording;
    const bool running = ShowsPicture(state);
    const double duration = m_player.File().GetDuration();
    const double position = m_player.Session().GetPosition();
    m_waitText->setVisible((camera || file) && (state == PlayerState::Idle || m_player.Session().IsStarting()));
    // Only once the engine has looked: before that, nothing is known of the cameras.
    m_noCameraText->setVisible(mode == PlayerMode::None && m_player.IsCreated() && m_player.FindSupportedCamera() < 0);
    if (m_waitText->isVisible())
        m_waitText->raise();
    if (!m_bar) {
        if (mode == PlayerMode::None) {
            PlaceChildren();
            return;
        }
        BuildBar();
    }
    m_updating = true;
    // A file's bar follows its duration, which a damaged header's file learns only later.
    if (file)
        m_seekBar->setRange(0, RoundHalfAway(std::max(0.0, duration) * 1000));
    if (state == PlayerState::Ready) {
        if (!file)
            m_seekBar->setRange(0, 100);
        m_seekBar->setValue(file ? RoundHalfAway(position * 1000) : 0);
        m_seekBar->setEnabled(m_player.File().CanSeek());
    }
    m_seekBar->setVisible(file);
    m_recordingIndicator->setVisible(recording);
    m_timeText->setVisible(file || recording);
    // While the bar is held or a scrub is on its way, the read-out follows the bar.
    const bool seeking = file && (m_player.File().IsScrubbing() || m_seekBar->isSliderDown());
    if (file && !seeking)
        m_seekBar->setValue(RoundHalfAway(position * 1000));
    const double shown = seeking ? m_seekBar->value() / 1000.0 : position;
    m_timeText->setText(TimeText(file || recording ? shown : -1, file ? duration : -1));
    const qint64 dropped = recording ? m_player.Camera().DroppedFrames() : 0;
    m_droppedText->setVisible(dropped > 0);
    if (dropped > 0)
        m_droppedText->setText(FormatText(UiString(Str::DroppedFrames), {dropped}));
    m_buttons[0]->setVisible(file && (state == PlayerState::Paused || state == PlayerState::Stopped));
    m_buttons[1]->setVisible(file && state == PlayerState::Started);
    m_buttons[2]->setVisible(recording && state == PlayerState::Started);
    m_buttons[3]->setVisible(mode == PlayerMode::Preview && (state == PlayerState::Started || state == PlayerState::Paused));
    m_buttons[3]->setEnabled(CanStartRecording());
    m_fullScreenButton->setEnabled(running);
    m_bar->setVisible(mode != PlayerMode::None && running);
    m_updating = false;
    PlaceChildren();
}

void VideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void VideoView::PlaceChildren()
{
    const int w = width();
    const int h = height();
    m_waitText->setGeometry(0, 0, w, h);
    m_noCameraText->setGeometry(w / 10, 0, w - w / 5, h);
    const int barHeight = m_bar && m_bar->isVisible() ? m_bar->sizeHint().height() : 0;
    const int areaHeight = std::max(0, h - barHeight);
    if (m_bar)
        m_bar->setGeometry(0, areaHeight, w, barHeight);
    // A new size for the area lays it out; the same size leaves its scroll positions alone.
    if (m_area->geometry() != QRect(0, 0, w, areaHeight))
        m_area->setGeometry(0, 0, w, areaHeight);
}

void VideoView::focusInEvent(QFocusEvent*)
{
    m_area->setFocus(Qt::OtherFocusReason);
}

void VideoView::SetPositionTimer(bool running)
{
    if (running && !m_positionTimer->isActive())
        m_positionTimer->start();
    else if (!running)
        m_positionTimer->stop();
}

void VideoView::OnSeek(int milliseconds)
{
    if (m_updating || m_player.Session().Mode() != PlayerMode::File)
        return;
    m_player.File().ScrubTo(milliseconds / 1000.0);
    // Paused, nothing else refreshes the read-out while the bar moves.
    m_timeText->setText(TimeText(milliseconds / 1000.0, m_player.File().GetDuration()));
}
