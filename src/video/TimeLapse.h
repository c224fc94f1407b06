#pragma once
// A time-lapse: stills taken from the running preview at a fixed interval into a folder
// of their own, with the camera's automatic controls held while the series runs. The
// schedule and the naming are apart from the player so they can be checked on their own.
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class MediaPlayer;

// When the pictures of a series are due: at k × interval after the start, on a steady
// clock, so a late picture never moves the ones after it.
class TimeLapseSchedule {
public:
    TimeLapseSchedule(double intervalSeconds, int count);
    // The pictures a duration holds: one at the start and one at each interval within it.
    static int CountFor(double intervalSeconds, double durationSeconds);

    int Count() const { return m_count; }
    double IntervalSeconds() const { return m_intervalMs / 1000.0; }
    qint64 DueMs(int index) const;
    bool Done() const { return m_next >= m_count; }
    // The due time to take at elapsedMs, or -1 when the next one has not come yet. A due
    // time is passed over only when the one after it has come too (counted in Skipped()).
    int TakeDue(qint64 elapsedMs);
    int Skipped() const { return m_skipped; }
    // Pictures the schedule still holds, the one due now included.
    int Remaining() const { return m_count - m_next; }
    qint64 MsUntilNext(qint64 elapsedMs) const;
    // Until the last due time.
    qint64 MsLeft(qint64 elapsedMs) const;

private:
    double m_intervalMs;
    int m_count;
    int m_next = 0;
    int m_skipped = 0;
};

// "20270104_101500" for 4 January 2027 at 10:15:00.
QString TimeLapseFolderName(const QDateTime& start);
// "0001.jpg" for the first picture.
QString TimeLapsePictureName(int number);
// Makes the series' folder in parent under the start's name, or that name with "_2",
// "_3" ... when it is taken; the folder's path, or empty when it cannot be made.
QString CreateTimeLapseFolder(const QString& parent, const QDateTime& start);

// The open camera's controls that were in their automatic mode, held at the values in
// effect (manual) and switched back afterwards. Kept by property number: the positions
// are those of the camera opened again after a pull-out.
class HeldControls {
public:
    struct Control {
        qint32 number = 0;
        qint32 value = 0;
    };
    // Switches every control found automatic to manual at its current value; one held
    // already (the camera came back with its own automatic modes) gets its held value.
    void Hold(MediaPlayer& player);
    // Switches the held controls back to automatic; they are no longer held.
    void Restore(MediaPlayer& player);
    const std::vector<Control>& Controls() const { return m_controls; }

private:
    std::vector<Control> m_controls;
};

// Runs a series on the player's running camera preview: pictures written on the clock,
// paused while the camera is pulled out and continued when it comes back.
class TimeLapse : public QObject {
    Q_OBJECT
public:
    explicit TimeLapse(MediaPlayer& player, QObject* parent = nullptr);
    ~TimeLapse() override;

    // Starts on the preview the player shows (camera and format are kept for a restart);
    // the first picture is taken at once. False when nothing is shown.
    bool Start(const QString& folder, double intervalSeconds, int count);
    // Ends the series now; the pictures written stay.
    void Stop();

    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }
    QString Folder() const { return m_folder; }
    int Written() const { return int(m_lateness.size()); }
    int Count() const { return m_schedule.Count(); }
    int Skipped() const { return m_schedule.Skipped(); }
    // How late each written picture was taken after its due time, in milliseconds.
    const std::vector<qint64>& LatenessMs() const { return m_lateness; }
    // The due time of each written picture after the start, in milliseconds.
    const std::vector<qint64>& DueMs() const { return m_due; }
    qint64 MsUntilNext() const;
    qint64 MsLeft() const;
    double ElapsedSeconds() const;
    // The picture that could not be written when the series ended on it; else empty.
    QString FailedPath() const { return m_failedPath; }
    const HeldControls& Held() const { return m_held; }

Q_SIGNALS:
    // A picture was written, or the series paused or went on.
    void Progress();
    // The camera's automatic controls were held at their values: at the start, and when
    // the camera came back.
    void ControlsHeld();
    // The series ended: all taken, stopped, or a picture could not be written.
    void Finished();

private:
    void TakeDue();
    void ScheduleNext();
    void OnCameraRemoved();
    void OnDeviceListChanged();
    void CheckReturn();
    void Finish();

    MediaPlayer& m_player;
    TimeLapseSchedule m_schedule{1, 1};
    QElapsedTimer m_clock;
    QTimer m_timer;
    QTimer m_returnPoll;
    HeldControls m_held;
    QString m_folder;
    QString m_failedPath;
    QString m_deviceLink;
    int m_format = -1;
    bool m_running = false;
    bool m_paused = false;
    quint64 m_resumeSerial = 0;
    std::vector<qint64> m_lateness;
    std::vector<qint64> m_due;
};
