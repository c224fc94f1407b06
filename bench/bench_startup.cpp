// Start-up time: the program from launch to its first painted window, against a
// bare Qt program that shows a main window of the program's size with one line of
// text, both started as processes the same way (offscreen platform, private
// settings folders). The time runs from just before the process is spawned to the
// moment its first paint is done, which the program itself writes down. That window
// pays what any window of this size with text pays: the first touch of its pixels
// and the font set-up; it is the nearest a bare window comes to what the program
// must show.
//
// The programs take turns, one start of each per round in an order that rotates
// from round to round, so that a machine busy with other work slows all of them
// alike. The figures are medians over the rounds with their quartiles; the ratio is
// that of the medians, beside the quartiles of the ratios of the starts of one round.
//
// For comparison: the bare window at Qt's default size, empty (the reference this
// figure was once measured against) and at the program's size, and the times to
// the end of each process, which add the way out (the program's includes the media
// engine's start, queued behind the first paint).
//
// "--rounds N" sets the number of rounds (31 by default).
#include "BenchProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The program's own window opens at this size on a first start.
constexpr const char* kProgramWindowSize = "1024x720";
constexpr double kAim = 1.3;

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    bool ok = false;
    double toFirstPaint = 0; // milliseconds
    double toExit = 0;
};

struct Starter {
    const char* label;
    const char* program;
    std::vector<std::string> arguments;
    std::vector<Run> runs;
};

// One start to the first paint and on to the end of the process. What the program
// writes on its error output goes to a file, shown when the start failed.
Run StartOnce(const std::filesystem::path& binDir, const std::filesystem::path& scratch, const Starter& starter)
{
    const std::filesystem::path clockFile = scratch / "first-paint";
    const std::filesystem::path errorFile = scratch / "stderr";
    std::filesystem::remove(clockFile);
    std::vector<std::string> env = PrivateEnvironment(scratch);
    env.push_back("ZELVIO_QUIT_AFTER_FIRST_PAINT=1");
    env.push_back("ZELVIO_FIRST_PAINT_CLOCK_FILE=" + clockFile.string());
    std::vector<char*> envp = NullEnded(env);
    std::vector<std::string> argumentStrings = {(binDir / starter.program).string()};
    argumentStrings.insert(argumentStrings.end(), starter.arguments.begin(), starter.arguments.end());
    std::vector<char*> argv = NullEnded(argumentStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run;
    const long long start = MonotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const long long end = MonotonicNanoseconds();
    long long painted = 0;
    std::ifstream(clockFile) >> painted;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && painted > start && painted <= end;
    run.toFirstPaint = static_cast<double>(painted - start) * 1e-6;
    run.toExit = static_cast<double>(end - start) * 1e-6;
    if (!run.ok) {
        std::fprintf(stderr, "%s did not start, paint and quit cleanly (status %d); its error output:\n", starter.label,
                     status);
        std::ifstream errors(errorFile);
        std::fputs(std::string(std::istreambuf_iterator<char>(errors), {}).c_str(), stderr);
    }
    return run;
}

struct Spread {
    double median = 0, lower = 0, upper = 0; // quartiles around the median
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto at = [&](double fraction) {
        const double position = fraction * double(values.size() - 1);
        const size_t below = size_t(position);
        const size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (position - double(below));
    };
    return {at(0.5), at(0.25), at(0.75)};
}

std::vector<double> Times(const Starter& starter, bool toExit)
{
    std::vector<double> times;
    for (const Run& run : starter.runs)
        times.push_back(toExit ? run.toExit : run.toFirstPaint);
    return times;
}

void PrintTimes(const Starter& starter, bool toExit)
{
    const Spread spread = SpreadOf(Times(starter, toExit));
    std::printf("%-50s median %7.2f ms  quartiles %7.2f .. %7.2f ms\n",
                (std::string(starter.label) + (toExit ? " to exit" : " to first paint")).c_str(), spread.median,
                spread.lower, spread.upper);
}

void PrintRatio(const Starter& ours, const Starter& reference, bool toExit, double aim)
{
    std::vector<double> roundRatios;
    const std::vector<double> ourTimes = Times(ours, toExit), referenceTimes = Times(reference, toExit);
    for (size_t i = 0; i < ourTimes.size(); ++i)
        roundRatios.push_back(ourTimes[i] / referenceTimes[i]);
    const Spread rounds = SpreadOf(roundRatios);
    const double ratio = SpreadOf(ourTimes).median / SpreadOf(referenceTimes).median;
    std::printf("ratio %s / %s%s = %.2f (rounds' ratios: median %.2f, quartiles %.2f .. %.2f)", ours.label,
                reference.label, toExit ? " to exit" : "", ratio, rounds.median, rounds.lower, rounds.upper);
    if (aim > 0)
        std::printf(" (aim <= %.2f)%s", aim, ratio <= aim ? "" : "  ABOVE AIM");
    else
        std::printf(" (for comparison)");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 31;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            rounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_startup [--rounds N]\n");
            return 2;
        }
    }
    const std::filesystem::path binDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::filesystem::path scratch = MakeScratchFolder();
    if (scratch.empty())
        return 1;

    std::vector<Starter> starters = {
        {"zelvio", "zelvio", {}, {}},
        {"bare_qt_window_program_size_text", "bare_qt_window", {"--size", kProgramWindowSize, "--text"}, {}},
        {"bare_qt_window", "bare_qt_window", {}, {}},
        {"bare_qt_window_program_size", "bare_qt_window", {"--size", kProgramWindowSize}, {}},
    };
    Starter& zelvio = starters[0];
    Starter& reference = starters[1];

    bool ok = true;
    // The first start makes the settings folders and brings the files into the cache.
    for (const Starter& starter : starters)
        ok = StartOnce(binDir, scratch, starter).ok && ok;
    for (int round = 0; ok && round < rounds; ++round) {
        for (size_t turn = 0; ok && turn < starters.size(); ++turn) {
            Starter& starter = starters[(size_t(round) + turn) % starters.size()];
            const Run run = StartOnce(binDir, scratch, starter);
            ok = run.ok;
            starter.runs.push_back(run);
        }
    }
    std::filesystem::remove_all(scratch);
    if (!ok)
        return 1;

    std::printf("%d rounds, one start of each program per round\n", rounds);
    for (const Starter& starter : starters)
        PrintTimes(starter, false);
    PrintTimes(zelvio, true);
    PrintTimes(starters[2], true);
    PrintRatio(zelvio, reference, false, kAim);
    for (size_t i = 2; i < starters.size(); ++i)
        PrintRatio(zelvio, starters[i], false, 0);
    PrintRatio(reference, starters[2], false, 0);
    PrintRatio(zelvio, starters[2], true, 0);
    return 0;
}
