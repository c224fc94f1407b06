// Start-up time: the program from launch to its first painted window, against a
// bare Qt program that shows a main window of the program's size with one line of
// text, both started as processes the same way (offscreen platform, private
// settings folders). The time runs from just before the process is spawned to the
// moment its first paint is done, which the program itself writes down. That window
// pays what any window of this size with text pays: the first touch of its pixels
// (about 10 ms here, where a fresh page of memory costs ~14 us) and the font set-up;
// it is the nearest a bare window comes to what the program must show.
//
// For comparison: the bare window at Qt's default size, empty (the reference this
// figure was once measured against) and at the program's size, and the times to
// the end of each process, which add the way out.
#include "BenchRatio.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path g_binDir;
std::filesystem::path g_scratch;

// The program's own window opens at this size on a first start.
constexpr const char* kProgramWindowSize = "1024x720";

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run
{
    bool ok = false;
    double toFirstPaint = 0; // seconds
    double toExit = 0;
};

Run RunToFirstPaint(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    const std::filesystem::path clockFile = g_scratch / "first-paint";
    std::filesystem::remove(clockFile);
    std::vector<std::string> env = PrivateEnvironment(g_scratch);
    env.push_back("ZELVIO_QUIT_AFTER_FIRST_PAINT=1");
    env.push_back("ZELVIO_FIRST_PAINT_CLOCK_FILE=" + clockFile.string());
    std::vector<char*> envp = NullEnded(env);
    std::string programPath = program.string();
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv = {programPath.data()};
    for (std::string& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    Run run;
    const long long start = MonotonicNanoseconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    const long long end = MonotonicNanoseconds();
    long long painted = 0;
    std::ifstream(clockFile) >> painted;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && painted > start && painted <= end;
    run.toFirstPaint = static_cast<double>(painted - start) * 1e-9;
    run.toExit = static_cast<double>(end - start) * 1e-9;
    return run;
}

void StartupBenchmark(benchmark::State& state, const char* name, std::vector<std::string> arguments, bool toExit)
{
    const std::filesystem::path program = g_binDir / name;
    RunToFirstPaint(program, arguments); // the first start makes the settings folders
    for (auto _ : state) {
        const Run run = RunToFirstPaint(program, arguments);
        if (!run.ok) {
            state.SkipWithError("the program did not start, paint and quit cleanly");
            break;
        }
        state.SetIterationTime(toExit ? run.toExit : run.toFirstPaint);
    }
}

} // namespace

#define STARTUP_BENCHMARK(label, ...)                                                                        \
    BENCHMARK_CAPTURE(StartupBenchmark, label, __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime()

STARTUP_BENCHMARK(zelvio, "zelvio", {}, false);
STARTUP_BENCHMARK(bare_qt_window, "bare_qt_window", {}, false);
STARTUP_BENCHMARK(bare_qt_window_program_size, "bare_qt_window", {"--size", kProgramWindowSize}, false);
STARTUP_BENCHMARK(bare_qt_window_program_size_text, "bare_qt_window", {"--size", kProgramWindowSize, "--text"}, false);
STARTUP_BENCHMARK(zelvio_to_exit, "zelvio", {}, true);
STARTUP_BENCHMARK(bare_qt_window_to_exit, "bare_qt_window", {}, true);

int main(int argc, char** argv)
{
    g_binDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    g_scratch = MakeScratchFolder();
    if (g_scratch.empty())
        return 1;
    const int status = RunBenchmarksWithRatios(argc, argv,
        {{"StartupBenchmark/zelvio/iterations:20/manual_time",
          "StartupBenchmark/bare_qt_window_program_size_text/iterations:20/manual_time", 1.3},
         {"StartupBenchmark/zelvio/iterations:20/manual_time",
          "StartupBenchmark/bare_qt_window/iterations:20/manual_time", 0},
         {"StartupBenchmark/zelvio/iterations:20/manual_time",
          "StartupBenchmark/bare_qt_window_program_size/iterations:20/manual_time", 0},
         {"StartupBenchmark/bare_qt_window_program_size_text/iterations:20/manual_time",
          "StartupBenchmark/bare_qt_window/iterations:20/manual_time", 0},
         {"StartupBenchmark/zelvio_to_exit/iterations:20/manual_time",
          "StartupBenchmark/bare_qt_window_to_exit/iterations:20/manual_time", 0}});
    std::filesystem::remove_all(g_scratch);
    return status;
}
