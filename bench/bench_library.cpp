// The Library page on a folder of 1000 JPEG pictures of 2592 × 1944 in a 1920 × 1080
// window: time from showing the page to its first paint with the listing, and to every
// visible thumbnail, against decoding the same visible files one after another on one
// thread with QImageReader (scaled as ours, and at full size) in the same run. The
// counters give the longest the interface thread was busy in one go ("block_ms", aim
// under 30 ms; "block_after_paint_ms" once the page is up, while thumbnails arrive) and
// the memory the thumbnails hold. Made with an empty desktop thumbnail cache, and again
// on a second visit that reads what the first one stored, against reading the visible
// files' entries in that cache one after another.
#include "BenchRatio.h"
#include "library/LibraryView.h"
#include "library/ThumbnailCache.h"
#include "library/ThumbnailLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 1000;
constexpr QSize kPicture(2592, 1944);
constexpr QSize kWindow(1920, 1080);

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The run's scratch folder: the pictures and the desktop thumbnail cache (see main).
QString g_scratch;

// One picture, encoded once and copied: every file is decoded in full all the same.
QString Folder()
{
    static const QString folder = [] {
        const QString made = g_scratch + u"/pictures"_qs;
        QDir().mkpath(made);
        QImage picture(kPicture, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb((x * 255) / kPicture.width(), (y * 255) / kPicture.height(), (x ^ y) & 0xff);
        }
        const QString first = made + u"/IMG_0000.jpg"_qs;
        picture.save(first, "JPEG", 90);
        for (int i = 1; i < kFiles; ++i)
            QFile::copy(first, made + QString::asprintf("/IMG_%04d.jpg", i));
        return made;
    }();
    return folder;
}

// The files whose items the page shows in its first screen, as the last run found them.
QStringList g_visible;

struct Visit {
    double firstScreen = 0, firstPaint = 0, block = 0, blockAfter = 0, held = 0;
};

// Shows the page on the folder until every visible item has its thumbnail; false after a
// minute. The time ends there, before the page is closed: closing waits for the thumbnails
// still being stored.
bool ShowFirstScreen(const QString& folder, Visit& visit)
{
    LibraryView view;
    view.resize(kWindow);
    const auto start = Clock::now();
    view.show();
    view.SetFolder(folder);
    bool painted = false;
    QStringList visible;
    for (;;) {
        const auto turn = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double busy = Ms(Clock::now() - turn);
        visit.block = std::max(visit.block, busy);
        if (painted)
            visit.blockAfter = std::max(visit.blockAfter, busy);
        if (!painted && view.Loaded() && !view.FileNames().isEmpty()) {
            view.viewport()->repaint();
            painted = true;
            visit.firstPaint += Ms(Clock::now() - start);
            for (const QString& name : view.FileNames())
                if (view.viewport()->rect().intersects(view.ItemRect(name)))
                    visible.append(QDir(folder).filePath(name));
        }
        if (painted && !visible.isEmpty()
            && std::all_of(visible.cbegin(), visible.cend(), [&](const QString& path) {
                   return view.Thumbnails().Holds(path, QFileInfo(path).lastModified().toMSecsSinceEpoch());
               }))
            break;
        if (Clock::now() - start > std::chrono::seconds(60))
            return false;
    }
    visit.firstScreen = Ms(Clock::now() - start);
    visit.held = std::max(visit.held, double(view.Thumbnails().HeldBytes()));
    g_visible = visible;
    return true;
}

// The desktop's thumbnail folder of this run (a private one, see main).
QDir ThumbnailFolder()
{
    return QDir(qEnvironmentVariable("XDG_CACHE_HOME") + u"/thumbnails"_qs);
}

// With an empty thumbnail cache (argument 0), or on a second visit, the cache filled by
// the first (argument 1).
void BM_LibraryFirstScreen(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    const QString folder = Folder();
    Visit visit;
    if (warm) {
        Visit first;
        if (!ShowFirstScreen(folder, first))
            return state.SkipWithError("thumbnails did not come within a minute");
    }
    for (auto _ : state) {
        if (!warm)
            ThumbnailFolder().removeRecursively();
        if (!ShowFirstScreen(folder, visit))
            return state.SkipWithError("thumbnails did not come within a minute");
        state.SetIterationTime(visit.firstScreen / 1000.0);
    }
    state.counters["first_paint_ms"] = visit.firstPaint / double(state.iterations());
    state.counters["visible"] = double(g_visible.size());
    state.counters["block_ms"] = visit.block;
    state.counters["block_after_paint_ms"] = visit.blockAfter;
    state.counters["held_MB"] = visit.held / (1024.0 * 1024.0);
}
BENCHMARK(BM_LibraryFirstScreen)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// The reference: the same visible files decoded one after another, scaled as the
// thumbnails are (argument 1) or at full size (argument 0).
void BM_BareReaderFirstScreen(benchmark::State& state)
{
    const bool scaled = state.range(0) != 0;
    if (g_visible.isEmpty())
        return state.SkipWithError("run with the library's benchmark first");
    for (auto _ : state)
        for (const QString& path : g_visible) {
            QImageReader reader(path);
            if (scaled)
                reader.setScaledSize(reader.size().scaled(ThumbnailLoader::kSize, ThumbnailLoader::kSize, Qt::KeepAspectRatio));
            benchmark::DoNotOptimize(reader.read());
        }
}
BENCHMARK(BM_BareReaderFirstScreen)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference of the second visit: the visible files' entries in the desktop's cache,
// read one after another as the loader reads them (the first visit stored them).
void BM_CacheReadFirstScreen(benchmark::State& state)
{
    if (g_visible.isEmpty())
        return state.SkipWithError("run with the library's benchmark first");
    const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
    for (auto _ : state)
        for (const QString& path : g_visible) {
            const QImage entry = cache.Read(path, QFileInfo(path).lastModified().toSecsSinceEpoch());
            if (entry.isNull())
                return state.SkipWithError("a visible file has no entry in the cache");
            benchmark::DoNotOptimize(entry);
        }
}
BENCHMARK(BM_CacheReadFirstScreen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

volatile sig_atomic_t g_child = 0;

void PassOn(int signal)
{
    if (g_child > 0)
        kill(pid_t(g_child), signal);
}

int RunBenchmarks(int argc, char** argv)
{
    // Thumbnails are stored in a cache of the run's own, never the user's.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_scratch + u"/cache"_qs));
    QApplication application(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_LibraryFirstScreen/0/iterations:3/manual_time",
                                     "BM_BareReaderFirstScreen/1/iterations:3/real_time", 1.5},
                                    {"BM_LibraryFirstScreen/0/iterations:3/manual_time",
                                     "BM_BareReaderFirstScreen/0/iterations:3/real_time", 0.5},
                                    {"BM_LibraryFirstScreen/1/iterations:3/manual_time",
                                     "BM_CacheReadFirstScreen/iterations:3/real_time", 1.1},
                                    {"BM_LibraryFirstScreen/1/iterations:3/manual_time",
                                     "BM_BareReaderFirstScreen/1/iterations:3/real_time", 0}});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pictures (some 800 MB) and the cache are removed however the run ends: the
    // benchmarks run in a child, and this process waits for it, then removes them.
    QTemporaryDir scratch(QDir::tempPath() + u"/bench_library-XXXXXX"_qs);
    if (!scratch.isValid()) {
        std::fprintf(stderr, "bench_library: no scratch folder in %s: %s\n", qPrintable(QDir::tempPath()),
                     qPrintable(scratch.errorString()));
        return 1;
    }
    g_scratch = scratch.path();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench_library: fork");
        return 1;
    }
    if (child == 0)
        _exit(RunBenchmarks(argc, argv));
    // An interrupt or a stop asked of this process goes to the run; this one stays to clean up.
    g_child = child;
    struct sigaction passOn = {};
    passOn.sa_handler = PassOn;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &passOn, nullptr);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "bench_library: the run ended on signal %d\n", WTERMSIG(status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
