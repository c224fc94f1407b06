/*
 * Runs the benchmarks through a console reporter that also keeps one time per benchmark name, then
 * looks up both names of each pair and prints the quotient. The reporter has to outlive the run,
 * since the ratios are read from its map afterwards.
 */
#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Console output as usual, plus the mean real time per iteration of each run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows are passed over, and a repeated benchmark keeps its last run, as each
        // assignment replaces the one before.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // Times are in the benchmark's own unit, so both sides of a pair must use the same one.
    std::map<std::string, double> seconds;
};

} // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<BenchPair>& pairs)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    for (const BenchPair& pair : pairs) {
        auto ours = reporter.seconds.find(pair.ours);
        auto ref = reporter.seconds.find(pair.reference);
        // A name left out by a command-line filter ends here, as does a zero reference time that
        // could not be divided by.
        if (ours == reporter.seconds.end() || ref == reporter.seconds.end() || ref->second <= 0) {
            std::printf("ratio %s / %s: not measured\n", pair.ours.c_str(), pair.reference.c_str());
            continue;
        }
        double ratio = ours->second / ref->second;
        if (pair.aim <= 0)
            std::printf("ratio %s / %s = %.2f (for comparison)\n", pair.ours.c_str(), pair.reference.c_str(), ratio);
        else
            std::printf("ratio %s / %s = %.2f (aim <= %.2f)%s\n", pair.ours.c_str(), pair.reference.c_str(),
                        ratio, pair.aim, ratio <= pair.aim ? "" : "  ABOVE AIM");
    }
    return status;
}
