// Opening a large picture: from `zelvio FILE` to the picture painted in the window, against
// `zelvio-tool info FILE`, which decodes the same file the same way and prints its size,
// both started as processes in the same run (offscreen platform, private settings folders).
// Camera-like JPEGs of 5, 48 and 200 megapixels are written once into a scratch folder.
// Each run's peak memory (VmHWM, from the kernel's accounting of the ended process) is
// given beside its time, and as a share of what the picture may cost: its own bytes once
// and a half, plus its reduced copies (a third of its bytes).
#include "BenchRatio.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <jpeglib.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path g_binDir;
std::filesystem::path g_scratch;

struct Size {
    const char* name;
    int width, height;
};
constexpr Size kSizes[] = {{"5Mpx", 2592, 1944}, {"48Mpx", 8000, 6000}, {"200Mpx", 16320, 12240}};

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Gradients under fine noise, compressed at quality 90 with 4:2:0 chroma as cameras do: about
// the bytes per pixel of a real photograph, written a row at a time.
std::filesystem::path PictureFile(const Size& size)
{
    const std::filesystem::path path = g_scratch / (std::string(size.name) + ".jpg");
    if (std::filesystem::exists(path))
        return path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(size.width);
    info.image_height = JDIMENSION(size.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(size.width) * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28);
            row[3 * x] = uint8_t((x * 255 / size.width + n) & 0xFF);
            row[3 * x + 1] = uint8_t((y * 255 / size.height + n) & 0xFF);
            row[3 * x + 2] = uint8_t(((x + y) / 64 % 2 ? 180 : 60) + n);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
};

// Spawns the program and waits for it; the time runs to the paint it writes down when
// clockFile is given, else to its end.
Run Spawn(const std::filesystem::path& program, std::vector<std::string> arguments, bool toPaint)
{
    const std::filesystem::path clockFile = g_scratch / "first-paint";
    std::filesystem::remove(clockFile);
    std::vector<std::string> env = PrivateEnvironment(g_scratch);
    if (toPaint) {
        env.push_back("ZELVIO_QUIT_AFTER_PICTURE_PAINT=1");
        env.push_back("ZELVIO_FIRST_PAINT_CLOCK_FILE=" + clockFile.string());
    }
    std::vector<char*> envp = NullEnded(env);
    std::string programPath = program.string();
    std::vector<char*> argv = {programPath.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    Run run;
    const long long start = MonotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    // A program that cannot open the picture shows a message and waits: it is ended after
    // a time no run here comes near.
    int status = 0;
    rusage usage{};
    const long long deadline = start + 300'000'000'000LL;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (MonotonicNanoseconds() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        timespec pause{0, 100'000};
        nanosleep(&pause, nullptr);
    }
    const long long end = MonotonicNanoseconds();
    long long painted = end;
    if (toPaint) {
        painted = 0;
        std::ifstream(clockFile) >> painted;
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && painted > start && painted <= end;
    run.seconds = double(painted - start) * 1e-9;
    run.peakMB = double(usage.ru_maxrss) / 1024.0; // kilobytes
    return run;
}

void OpenBenchmark(benchmark::State& state, const Size& size, bool window)
{
    const std::filesystem::path file = PictureFile(size);
    const std::filesystem::path program = g_binDir / (window ? "zelvio" : "zelvio-tool");
    std::vector<std::string> arguments = window ? std::vector<std::string>{file.string()}
                                                : std::vector<std::string>{"info", file.string()};
    Spawn(program, arguments, window); // the first start makes the settings folders and reads the file in
    std::vector<double> times;
    double peak = 0;
    for (auto _ : state) {
        const Run run = Spawn(program, arguments, window);
        if (!run.ok) {
            state.SkipWithError("the program did not open the picture and end cleanly");
            break;
        }
        times.push_back(run.seconds);
        peak = std::max(peak, run.peakMB);
        state.SetIterationTime(run.seconds);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const double pictureMB = double(size.width) * size.height * 4 / (1 << 20);
    state.counters["median_s"] = times[times.size() / 2];
    state.counters["spread_s"] = times.back() - times.front();
    state.counters["peak_MB"] = peak;
    state.counters["picture_MB"] = pictureMB;
    state.counters["file_MB"] = double(std::filesystem::file_size(file)) / (1 << 20);
    state.counters["peak_of_aim"] = peak / (pictureMB * 1.5 + pictureMB / 3);
}

} // namespace

#define OPEN_BENCHMARK(label, size, window) \
    BENCHMARK_CAPTURE(OpenBenchmark, label, size, window)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime()

OPEN_BENCHMARK(window_5Mpx, kSizes[0], true);
OPEN_BENCHMARK(tool_info_5Mpx, kSizes[0], false);
OPEN_BENCHMARK(window_48Mpx, kSizes[1], true);
OPEN_BENCHMARK(tool_info_48Mpx, kSizes[1], false);
OPEN_BENCHMARK(window_200Mpx, kSizes[2], true);
OPEN_BENCHMARK(tool_info_200Mpx, kSizes[2], false);

int main(int argc, char** argv)
{
    g_binDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    g_scratch = MakeScratchFolder();
    if (g_scratch.empty())
        return 1;
    auto name = [](const char* label) { return std::string("OpenBenchmark/") + label + "/iterations:3/manual_time"; };
    const int status = RunBenchmarksWithRatios(argc, argv,
        {{name("window_5Mpx"), name("tool_info_5Mpx"), 1.3},
         {name("window_48Mpx"), name("tool_info_48Mpx"), 1.3},
         {name("window_200Mpx"), name("tool_info_200Mpx"), 0}});
    std::filesystem::remove_all(g_scratch);
    return status;
}
