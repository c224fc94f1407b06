// The Library page on a folder of 1000 JPEG pictures of 2592 × 1944 in a 1920 × 1080
// window: time from showing the page to its first paint with the listing, and to every
// visible thumbnail, against decoding the same visible files one after another on one
// thread with QImageReader (scaled as ours, and at full size) in the same run. The
// counters give the longest the interface thread was busy in one go ("block_ms", aim
// under 30 ms; "block_after_paint_ms" once the page is up, while thumbnails arrive) and
// the memory the thumbnails hold.
#include "BenchRatio.h"
#include "library/LibraryView.h"
#include "library/ThumbnailLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kFiles = 1000;
constexpr QSize kPicture(2592, 1944);
constexpr QSize kWindow(1920, 1080);

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// One picture, encoded once and copied: every file is decoded in full all the same.
const QTemporaryDir& Folder()
{
    static QTemporaryDir* folder = [] {
        auto* made = new QTemporaryDir;
        QImage picture(kPicture, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb((x * 255) / kPicture.width(), (y * 255) / kPicture.height(), (x ^ y) & 0xff);
        }
        const QString first = made->filePath(u"IMG_0000.jpg"_qs);
        picture.save(first, "JPEG", 90);
        for (int i = 1; i < kFiles; ++i)
            QFile::copy(first, made->filePath(QString::asprintf("IMG_%04d.jpg", i)));
        return made;
    }();
    return *folder;
}

// The files whose items the page shows in its first screen, as the last run found them.
QStringList g_visible;

void BM_LibraryFirstScreen(benchmark::State& state)
{
    const QString folder = Folder().path();
    double firstPaint = 0, block = 0, blockAfter = 0, held = 0;
    for (auto _ : state) {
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
            block = std::max(block, busy);
            if (painted)
                blockAfter = std::max(blockAfter, busy);
            if (!painted && view.Loaded() && !view.FileNames().isEmpty()) {
                view.viewport()->repaint();
                painted = true;
                firstPaint += Ms(Clock::now() - start);
                for (const QString& name : view.FileNames())
                    if (view.viewport()->rect().intersects(view.ItemRect(name)))
                        visible.append(QDir(folder).filePath(name));
            }
            if (painted && !visible.isEmpty()
                && std::all_of(visible.cbegin(), visible.cend(), [&](const QString& path) {
                       return view.Thumbnails().Holds(path, QFileInfo(path).lastModified().toMSecsSinceEpoch());
                   }))
                break;
            if (Clock::now() - start > std::chrono::seconds(60)) {
                state.SkipWithError("thumbnails did not come within a minute");
                return;
            }
        }
        held = std::max(held, double(view.Thumbnails().HeldBytes()));
        g_visible = visible;
    }
    state.counters["first_paint_ms"] = firstPaint / double(state.iterations());
    state.counters["visible"] = double(g_visible.size());
    state.counters["block_ms"] = block;
    state.counters["block_after_paint_ms"] = blockAfter;
    state.counters["held_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_LibraryFirstScreen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_LibraryFirstScreen/iterations:3/real_time",
                                     "BM_BareReaderFirstScreen/1/iterations:3/real_time", 1.0},
                                    {"BM_LibraryFirstScreen/iterations:3/real_time",
                                     "BM_BareReaderFirstScreen/0/iterations:3/real_time", 0.5}});
}
