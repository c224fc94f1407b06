// Start-up time: the program from launch to its first painted window, against a
// bare Qt program that shows an empty main window, both started as processes
// the same way (offscreen platform, private settings folders).
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path g_binDir;
std::filesystem::path g_scratch;

bool RunToFirstPaint(const std::filesystem::path& program)
{
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "ZELVIO_QUIT_AFTER_FIRST_PAINT=1",
        "HOME=" + g_scratch.string(),
        "XDG_CONFIG_HOME=" + (g_scratch / "config").string(),
        "XDG_DATA_HOME=" + (g_scratch / "data").string(),
        "XDG_RUNTIME_DIR=" + g_scratch.string(),
    };
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programPath = program.string();
    char* argv[] = {programPath.data(), nullptr};

    pid_t pid = 0;
    if (posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartupBenchmark(benchmark::State& state, const char* name)
{
    const std::filesystem::path program = g_binDir / name;
    for (auto _ : state)
        if (!RunToFirstPaint(program)) {
            state.SkipWithError("the program did not start and quit cleanly");
            break;
        }
}

} // namespace

BENCHMARK_CAPTURE(StartupBenchmark, zelvio, "zelvio")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(StartupBenchmark, bare_qt_window, "bare_qt_window")->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    g_binDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    char scratchTemplate[] = "/tmp/zelvio-bench-XXXXXX";
    if (!mkdtemp(scratchTemplate))
        return 1;
    g_scratch = scratchTemplate;
    const int status = RunBenchmarksWithRatios(argc, argv,
        {{"StartupBenchmark/zelvio/iterations:20", "StartupBenchmark/bare_qt_window/iterations:20", 1.5}});
    std::filesystem::remove_all(g_scratch);
    return status;
}
