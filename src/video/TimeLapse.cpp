#include "video/TimeLapse.h"

#include "video/MediaPlayer.h"

#include <QDir>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Frames that may have left the sensor before the controls written on a restart.
constexpr quint64 kFramesInFlight = 4;
constexpr int kReturnPollMs = 50;
}

TimeLapseSchedule::TimeLapseSchedule(double intervalSeconds, int count)
    : m_intervalMs(intervalSeconds * 1000), m_count(std::max(count, 0))
{
}

int TimeLapseSchedule::CountFor(double intervalSeconds, double durationSeconds)
{
    if (!(intervalSeconds > 0) || !(durationSeconds >= 0))
        return 0;
    // A hair of tolerance, so 3 s at 0.1 s is 31 pictures despite the binary fractions.
    const double steps = std::floor(durationSeconds / intervalSeconds + 1e-9);
    return steps >= double(INT_MAX) ? INT_MAX : int(steps) + 1;
}

qint64 TimeLapseSchedule::DueMs(int index) const
{
    return qint64(std::llround(double(index) * m_intervalMs));
}

int TimeLapseSchedule::TakeDue(qint64 elapsedMs)
{
    if (Done() || elapsedMs < DueMs(m_next))
        return -1;
    // The last one is never passed over: nothing comes after it.
    while (m_next + 1 < m_count && elapsedMs >= DueMs(m_next + 1)) {
        ++m_next;
        ++m_skipped;
    }
    return m_next++;
}

qint64 TimeLapseSchedule::MsUntilNext(qint64 elapsedMs) const
{
    return Done() ? 0 : std::max<qint64>(0, DueMs(m_next) - elapsedMs);
}

qint64 TimeLapseSchedule::MsLeft(qint64 elapsedMs) const
{
    return Done() ? 0 : std::max<qint64>(0, DueMs(m_count - 1) - elapsedMs);
}

QString TimeLapseFolderName(const QDateTime& start)
{
    return start.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString TimeLapsePictureName(int number)
{
    return QStringLiteral("%1.jpg").arg(number, 4, 10, QLatin1Char('0'));
}

QString CreateTimeLapseFolder(const QString& parent, const QDateTime& start)
{
    const QDir dir(parent);
    const QString base = TimeLapseFolderName(start);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString name = attempt == 1 ? base : base + u'_' + QString::number(attempt);
        if (dir.exists(name))
            continue;
        // mkdir fails when another series took the name meanwhile: try the next one.
        if (dir.mkdir(name))
            return dir.filePath(name);
        if (!dir.exists(name))
            return QString();
    }
    return QString();
}

void HeldControls::Hold(MediaPlayer& player)
{
    const std::vector<CameraProperty>& properties = player.Capture().CameraProperties();
    for (int position = 0; position < int(properties.size()); ++position) {
        const CameraProperty& property = properties[size_t(position)];
        qint32 value = 0;
        bool automatic = false;
        if (!property.autoSupported || !player.Capture().GetCameraProperty(position, value, automatic) || !automatic)
            continue;
        const auto held = std::find_if(m_controls.begin(), m_controls.end(),
                                       [&](const Control& control) { return control.number == property.number; });
        if (held != m_controls.end())
            player.Capture().SetCameraProperty(position, held->value, false);
        else if (player.Capture().SetCameraProperty(position, value, false))
            m_controls.push_back({property.number, value});
    }
}

void HeldControls::Restore(MediaPlayer& player)
{
    const std::vector<CameraProperty>& properties = player.Capture().CameraProperties();
    for (int position = 0; position < int(properties.size()); ++position)
        for (const Control& control : m_controls)
            if (control.number == properties[size_t(position)].number)
                player.Capture().SetCameraProperty(position, control.value, true);
    m_controls.clear();
}

TimeLapse::TimeLapse(MediaPlayer& player, QObject* parent) : QObject(parent), m_player(player)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimeLapse::TakeDue);
    m_returnPoll.setInterval(kReturnPollMs);
    connect(&m_returnPoll, &QTimer::timeout, this, &TimeLapse::CheckReturn);
    connect(&m_player, &MediaPlayer::OpenCameraRemoved, this, &TimeLapse::OnCameraRemoved);
    connect(&m_player, &MediaPlayer::DeviceListChanged, this, &TimeLapse::OnDeviceListChanged);
}

TimeLapse::~TimeLapse()
{
    Stop();
}

bool TimeLapse::Start(const QString& folder, double intervalSeconds, int count)
{
    if (m_running || count < 1 || !(intervalSeconds > 0) || m_player.Session().State() != PlayerState::Started
        || m_player.Session().LatestVideoFrame().IsNull())
        return false;
    m_schedule = TimeLapseSchedule(intervalSeconds, count);
    m_folder = folder;
    m_failedPath.clear();
    m_deviceLink = m_player.Capture().CurrentDeviceLink();
    m_format = m_player.Capture().CurrentFormatIndex();
    m_lateness.clear();
    m_due.clear();
    m_paused = false;
    m_running = true;
    m_held = HeldControls();
    m_held.Hold(m_player);
    Q_EMIT ControlsHeld();
    m_clock.start();
    TakeDue();
    return true;
}

void TimeLapse::Stop()
{
    if (m_running)
        Finish();
}

qint64 TimeLapse::MsUntilNext() const
{
    return m_running ? m_schedule.MsUntilNext(m_clock.elapsed()) : 0;
}

qint64 TimeLapse::MsLeft() const
{
    return m_running ? m_schedule.MsLeft(m_clock.elapsed()) : 0;
}

double TimeLapse::ElapsedSeconds() const
{
    return m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
}

void TimeLapse::TakeDue()
{
    if (!m_running || m_paused)
        return;
    const qint64 now = m_clock.elapsed();
    const int index = m_schedule.TakeDue(now);
    if (index >= 0) {
        const QString path = QDir(m_folder).filePath(TimeLapsePictureName(Written() + 1));
        if (!m_player.SaveSnapshot(path)) {
            m_failedPath = path;
            Finish();
            return;
        }
        m_lateness.push_back(now - m_schedule.DueMs(index));
        m_due.push_back(m_schedule.DueMs(index));
        Q_EMIT Progress();
    }
    if (m_schedule.Done())
        Finish();
    else
        ScheduleNext();
}

void TimeLapse::ScheduleNext()
{
    m_timer.start(int(std::min<qint64>(m_schedule.MsUntilNext(m_clock.elapsed()), INT_MAX)));
}

void TimeLapse::OnCameraRemoved()
{
    if (!m_running || m_paused)
        return;
    m_paused = true;
    m_timer.stop();
    Q_EMIT Progress();
}

void TimeLapse::OnDeviceListChanged()
{
    if (m_running && m_paused && !m_returnPoll.isActive()) {
        const int device = m_player.FindSupportedCamera();
        if (device < 0)
            return;
        m_player.Capture().EnumerateFormats(device);
        if (!m_player.Camera().StartPreview(device, m_format))
            return;
        m_resumeSerial = 0;
        m_returnPoll.start();
    }
}

// Goes on once the camera opened again shows frames taken after its controls were written.
void TimeLapse::CheckReturn()
{
    if (m_player.Session().Mode() == PlayerMode::None) {
        // The restart failed; the next device change tries again.
        m_returnPoll.stop();
        return;
    }
    if (m_player.Session().State() != PlayerState::Started)
        return;
    if (m_resumeSerial == 0)
        m_resumeSerial = m_player.Session().FrameSerial() + kFramesInFlight;
    if (m_player.Session().FrameSerial() < m_resumeSerial || m_player.Session().LatestVideoFrame().IsNull())
        return;
    m_returnPoll.stop();
    m_held.Hold(m_player);
    Q_EMIT ControlsHeld();
    m_paused = false;
    Q_EMIT Progress();
    TakeDue();
}

void TimeLapse::Finish()
{
    m_timer.stop();
    m_returnPoll.stop();
    m_running = false;
    m_paused = false;
    m_held.Restore(m_player);
    Q_EMIT Finished();
}
