#pragma once
#include <string>
#include <vector>

// Runs the registered Google Benchmarks, then prints for each pair the ratio of
// our mean real time to the reference's. Names are the benchmarks' full names
// as Google Benchmark reports them (for example "BM_OurParse").
struct BenchPair {
    std::string ours;
    std::string reference;
    double aim; // the ratio we aim at or below, printed beside the figure; 0 for a figure given for comparison
};

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<BenchPair>& pairs);
