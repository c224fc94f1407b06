#include "platform/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

struct FontSetupThread {
    std::thread thread;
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
    g_fontSetup.thread = std::thread([] { FcInit(); });
}

void WaitForFontSetup()
{
    if (g_fontSetup.thread.joinable())
        g_fontSetup.thread.join();
}
