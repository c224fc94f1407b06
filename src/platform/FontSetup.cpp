#include "platform/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

struct FontSetupThread {
    std::thread thread;
    // Whoever comes first reads the configuration: the thread, or the caller of
    // WaitForFontSetup when the thread has not had a processor yet on a busy machine.
    std::atomic<bool> claimed{false};
    std::future<void> read;
    // A process that ends before waiting still lets the reading finish.
    ~FontSetupThread()
    {
        if (thread.joinable())
            thread.join();
    }
};

FontSetupThread g_fontSetup;
bool g_fontSetupStarted = false;

} // namespace

void StartFontSetup()
{
    if (g_fontSetupStarted)
        return;
    g_fontSetupStarted = true;
    // Qt's own FcInit later finds the configuration in place; should the two ever
    // meet, fontconfig keeps one and drops the other.
    std::promise<void> read;
    g_fontSetup.read = read.get_future();
    g_fontSetup.thread = std::thread([read = std::move(read)]() mutable {
        if (g_fontSetup.claimed.exchange(true))
            return;
        FcInit();
        read.set_value();
    });
}

void WaitForFontSetup()
{
    if (!g_fontSetup.read.valid())
        return;
    if (g_fontSetup.claimed.exchange(true))
        g_fontSetup.read.wait();
    else
        FcInit();
    g_fontSetup.read = {};
}
