#pragma once
// How long a video file lasts, when its header may lie.
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// Whether the header's duration (seconds) leaves the file too little data to be believed,
// so that only its packets can tell how long it lasts.
bool DurationIsSuspect(const QString& path, double seconds);

// The duration a file's header gives (seconds), unless its data contradicts it (a
// damaged header): then the time its packets span, read to the end of the file without
// decoding, or -1 (unknown) when they cannot be read or `cancel` was set meanwhile.
double CheckedDuration(const QString& path, double seconds, const std::atomic<bool>* cancel = nullptr);

// CheckedDuration() on a thread of its own, for callers that must not wait for a
// reading of the whole file. `done` is called on that thread, unless cancelled. Going
// away cancels the reading and waits for its thread, which stops within a few
// hundredths of a second.
class DurationCheck {
public:
    DurationCheck(const QString& path, double seconds, std::function<void(double)> done);
    ~DurationCheck();
    DurationCheck(const DurationCheck&) = delete;
    DurationCheck& operator=(const DurationCheck&) = delete;

private:
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};
