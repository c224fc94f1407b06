// The idle program: started as a process with nothing open (offscreen, private
// settings folders, no camera), left to settle, then watched for a while: the
// processor time of all its threads and the wake-ups of its interface thread, against
// a bare Qt window of the program's size showing a line of text, watched the same way.
// Aims: processor time at most 2x the bare window's, at most 10 wake-ups a second.
// bench_idle [SECONDS=10]
#include "BenchProcess.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path g_binDir;
std::filesystem::path g_scratch;
constexpr int kSettleSeconds = 4;

// Processor time of every thread of the process, in seconds.
double ProcessorSeconds(pid_t pid)
{
    double total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu)
            total += onCpu * 1e-9;
    }
    return total;
}

// The times the interface thread (the process's first) went to sleep and was woken.
long long Wakeups(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::atoll(line.c_str() + line.find(':') + 1);
    return -1;
}

struct Idle {
    bool ok = false;
    double cpuSeconds = 0;
    double wakeupsPerSecond = 0;
};

Idle WatchIdle(const std::string& program, std::vector<std::string> arguments, int seconds)
{
    std::vector<std::string> env = PrivateEnvironment(g_scratch);
    std::vector<char*> envp = NullEnded(env);
    std::string path = (g_binDir / program).string();
    std::vector<char*> argv = {path.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    Idle idle;
    pid_t pid = 0;
    // Qt's offscreen platform talks on stderr; the figures are what counts here.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return idle;
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const double cpuBefore = ProcessorSeconds(pid);
    const long long wakeupsBefore = Wakeups(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuAfter = ProcessorSeconds(pid);
    const long long wakeupsAfter = Wakeups(pid);
    int status = 0;
    // Still running: it did not fail at start.
    idle.ok = waitpid(pid, &status, WNOHANG) == 0 && wakeupsBefore >= 0 && wakeupsAfter >= wakeupsBefore;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    idle.cpuSeconds = cpuAfter - cpuBefore;
    idle.wakeupsPerSecond = (wakeupsAfter - wakeupsBefore) / elapsed;
    return idle;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    g_binDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    g_scratch = MakeScratchFolder();
    if (g_scratch.empty())
        return 1;
    const std::string picture = (g_scratch / "slide.png").string();
    QImage slide(640, 480, QImage::Format_RGB32);
    slide.fill(0x336699);
    if (!slide.save(QString::fromStdString(picture)))
        return 1;

    const Idle bare = WatchIdle("bare_qt_window", {"--size", "1024x720", "--text"}, seconds);
    if (!bare.ok)
        return 1;
    std::printf("idle over %d s (after %d s to settle), processor time scaled to 30 s:\n", seconds, kSettleSeconds);
    std::printf("  %-28s %7.1f ms, %5.1f wake-ups a second\n", "bare window", bare.cpuSeconds * 30e3 / seconds,
                bare.wakeupsPerSecond);
    // Below a millisecond in 30 s the ratio says nothing: the allowance is then 2 ms.
    const double allowance = std::max(2 * bare.cpuSeconds, 2e-3 * seconds / 30);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"Video page, no camera", {}},
        {"Document page, a picture", {picture}},
    };
    int status = 0;
    for (const auto& c : cases) {
        const Idle idle = WatchIdle("zelvio", c.arguments, seconds);
        if (!idle.ok) {
            std::printf("  %-28s did not keep running\n", c.what);
            status = 1;
            continue;
        }
        std::printf("  %-28s %7.1f ms, %5.1f wake-ups a second (aims: %.1f ms, 10 wake-ups)%s\n", c.what,
                    idle.cpuSeconds * 30e3 / seconds, idle.wakeupsPerSecond, allowance * 30e3 / seconds,
                    idle.cpuSeconds <= allowance && idle.wakeupsPerSecond <= 10 ? "" : "  ABOVE THE AIM");
    }
    std::filesystem::remove_all(g_scratch);
    return status;
}
