// The corrections' history on a 5-megapixel 24-bit camera picture: 200 correction steps as
// the pane records them (one control moved at a time, now and then grey, the sketch or
// Reset), then every one undone and redone. It prints the memory the run took beyond what the
// document held before it, against the picture's own bytes (the reference: keeping every
// version would cost 201 of them), and the slowest single undo and redo.
//
// The memory is the process's resident peak growth: the peak (VmHWM) is reset through
// /proc/self/clear_refs once the picture is in the document, and what the run adds to the
// resident size of that moment is its cost. It counts everything the run touches, the
// history's pictures, transient ones and whatever the allocator keeps, not only what the
// history means to hold (the pictures it holds are printed beside it). One thing is counted
// apart: the corrections keep two picture-size blocks of scratch rows from their first use on,
// whatever the history (a fresh block page-faults on every first touch); one correction made
// outside the document before the run takes them, and their cost is printed, then added to
// the run's for the whole figure.
// Times come from the steady clock, so a loaded machine makes them longer, never shorter.
#include "BenchPicture.h"
#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "document/EffectParams.h"
#include "document/ImageCorrections.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

// A field of /proc/self/status in kB, -1 when missing.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// The next record as the pane makes one from the version shown.
EffectParams NextRecord(std::mt19937& random, CorrectionControls& controls)
{
    switch (random() % 10) {
    case 0: case 1: case 2: controls.brightness = int(random() % 201) - 100; break;
    case 3: case 4: controls.contrast = int(random() % 201) - 100; break;
    case 5: case 6: controls.sharpness = int(random() % 201) - 100; break;
    case 7: controls.grey = !controls.grey; break;
    case 8: controls.sketch = !controls.sketch; break;
    default: controls = {}; break;
    }
    return RecordFromControls(controls);
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    constexpr int kSteps = 200;

    CDoc doc;
    {
        auto picture = std::make_unique<CMyImage>();
        MakeCameraPicture(*picture);
        if (!doc.PushImage(std::move(picture)))
            return 1;
    }
    const double pictureBytes = double(doc.BaseImage()->PackedBytes());
    const long beforeScratchKb = StatusKb("VmRSS");
    {
        // Colours then the sketch: both scratch blocks.
        EffectParams heavy;
        heavy.brightness = 20;
        heavy.blurRadius = 3;
        heavy.sketch = 1;
        CMyImage scratchUser;
        ApplyCorrectionSteps(scratchUser, *doc.BaseImage(), heavy);
    }
    const double scratchBytes = double(StatusKb("VmRSS") - beforeScratchKb) * 1024.0;
    const bool peakReset = ResetPeak();
    const long startKb = StatusKb("VmRSS");

    std::mt19937 random(5);
    CorrectionControls controls;
    int mostHeld = 0;
    double slowestStep = 0;
    for (int i = 0; i < kSteps; ++i) {
        const EffectParams record = NextRecord(random, controls);
        const auto start = Clock::now();
        doc.ApplyCorrections(record);
        slowestStep = std::max(slowestStep, Milliseconds(Clock::now() - start));
        mostHeld = std::max(mostHeld, doc.HeldBitmaps());
    }
    double slowestUndo = 0, slowestRedo = 0, undoTotal = 0;
    int undos = 0, redos = 0;
    for (;;) {
        const auto start = Clock::now();
        if (!doc.Undo())
            break;
        const double took = Milliseconds(Clock::now() - start);
        slowestUndo = std::max(slowestUndo, took);
        undoTotal += took;
        ++undos;
        mostHeld = std::max(mostHeld, doc.HeldBitmaps());
    }
    for (;;) {
        const auto start = Clock::now();
        if (!doc.Redo())
            break;
        slowestRedo = std::max(slowestRedo, Milliseconds(Clock::now() - start));
        ++redos;
        mostHeld = std::max(mostHeld, doc.HeldBitmaps());
    }
    const long peakKb = StatusKb("VmHWM");
    if (undos != kSteps || redos != kSteps) {
        std::fprintf(stderr, "%d steps, %d undone, %d redone\n", kSteps, undos, redos);
        return 1;
    }

    const double grownBytes = double(peakKb - startKb) * 1024.0;
    std::printf("picture: %d x %d, 24 bits, %.1f MB\n", kCameraWidth, kCameraHeight, pictureBytes / 1e6);
    std::printf("steps: %d recorded, undone and redone (slowest step %.1f ms)\n", kSteps, slowestStep);
    std::printf("corrections' scratch rows, kept from their first use: %.1f MB = %.2f x the picture\n",
                scratchBytes / 1e6, scratchBytes / pictureBytes);
    std::printf("peak resident growth of the history's run%s: %.1f MB = %.2f x the picture (aim <= 3.00; every "
                "version kept: %d x)\n",
                peakReset ? "" : " (peak not reset: counted from the process's start)", grownBytes / 1e6,
                grownBytes / pictureBytes, kSteps + 1);
    std::printf("with the scratch rows: %.2f x the picture\n", (grownBytes + scratchBytes) / pictureBytes);
    std::printf("pictures held by the document at most: %d, the base among them\n", mostHeld);
    std::printf("slowest undo: %.1f ms (aim <= 50), mean %.1f ms; slowest redo: %.1f ms\n", slowestUndo,
                undoTotal / undos, slowestRedo);
    return 0;
}
