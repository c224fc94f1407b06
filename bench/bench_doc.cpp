// Saving and opening a document of a 2592 × 1944 camera image at 32 bits with 1000 shapes,
// against writing and reading the same number of bytes with plain file I/O in the same run.
#include "BenchRatio.h"
#include "document/CDoc.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 2592, kHeight = 1944, kShapes = 1000;

// Everything follows from i, so the full document and the shapes-only one get identical shapes.
// Nine kinds take turns.
std::unique_ptr<CShape> MakeShape(int i)
{
    // The two factors scatter neighbouring shapes: i = 100 gives 3700 % 2592 + 100 = 1208 across
    // and 5300 % 1944 + 100 = 1512 down.
    const QPoint at(100 + (i * 37) % kWidth, 100 + (i * 53) % kHeight);
    // The second corner is 40 to 129 right of the first and 30 to 99 below it, so no box is empty
    // or reversed.
    const QPoint to = at + QPoint(40 + i % 90, 30 + i % 70);
    std::unique_ptr<CShape> shape;
    switch (i % 9) {
    case 0: {
        auto line = std::make_unique<CLine>();
        // Points are 3 apart, with heights 0, 1, 4, 9, 16, 8 and so on, which makes a jagged
        // stroke.
        for (int p = 0; p < 20; ++p)
            line->AppendPoint(at + QPoint(p * 3, (p * p) % 17));
        shape = std::move(line);
        break;
    }
    case 1: shape = std::make_unique<CRectangle>(); break;
    case 2: shape = std::make_unique<CEllipse>(); break;
    case 3: shape = std::make_unique<CArrow>(); break;
    case 4: {
        auto comment = std::make_unique<CComment>();
        comment->text = QStringLiteral("Cellule %1 : noyau & membrane").arg(i);
        shape = std::move(comment);
        break;
    }
    case 5: {
        auto scale = std::make_unique<CScale>();
        scale->size = 12.5;
        shape = std::move(scale);
        break;
    }
    case 6: shape = std::make_unique<CRuler>(); break;
    case 7: {
        auto polygon = std::make_unique<CPolygon>();
        for (QPoint p : {at, at + QPoint(80, 0), to, at + QPoint(0, 60)})
            polygon->AppendPoint(p);
        shape = std::move(polygon);
        break;
    }
    default: {
        auto counter = std::make_unique<CCounter>();
        counter->SetColorIndex(i % 5);
        counter->CenterOn(at);
        shape = std::move(counter);
        break;
    }
    }
    // Lines and polygons already have their points and counters their centre; only the kinds
    // spanned by two corners are placed here.
    if (shape->kind != kKindLine && shape->kind != kKindPolygon && shape->kind != kKindCounter)
        shape->SetPoints(at, to);
    shape->completed = 1;
    return shape;
}

// The document, its saved file and that file's bytes, shared by the benchmarks. The temporary
// folder and the files in it are removed when the fixture is destroyed.
struct Fixture {
    QTemporaryDir dir;
    QString docPath, plainPath;
    CDoc doc;
    QByteArray bytes; // the saved document, for the plain reference

    Fixture()
    {
        docPath = dir.filePath(QStringLiteral("bench.zelv"));
        plainPath = dir.filePath(QStringLiteral("plain.bin"));
        auto image = std::make_unique<CMyImage>();
        image->Create(kWidth, kHeight, 32);
        uint8_t* bits = image->Bits();
        // The shifted term moves the pattern on by one every 4096 bytes: byte 0 is 0 and byte 4096
        // is 1, so the blocks are not plain copies of each other.
        for (int64_t i = 0; i < int64_t(image->RowBytes()) * kHeight; ++i)
            bits[i] = uint8_t(i * 7 + (i >> 12));
        doc.PushImage(std::move(image));
        for (int i = 0; i < kShapes; ++i)
            doc.AddShape(MakeShape(i));
        // Saving here gives the read benchmarks their file even when a filter leaves BM_DocWrite
        // out, and fixes the byte count that the plain versions must match.
        doc.Write(docPath);
        QFile file(docPath);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
};

// Built at the first call, which comes from inside a benchmark and so after main has made the
// application. Callers fetch it before their timed loop, which keeps the set-up out of the
// figures.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Each pass saves over the same path, so BM_DocRead and BM_PlainRead then read the file that the
// last pass left.
void BM_DocWrite(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
        if (!f.doc.Write(f.docPath))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_DocWrite)->Unit(benchmark::kMillisecond);

// The floor: the same bytes into a new file with write(2), flushed to the disk as the
// safe save does before its rename (QSaveFile calls fdatasync).
void BM_PlainWrite(benchmark::State& state)
{
    Fixture& f = Shared();
    const QByteArray path = QFile::encodeName(f.plainPath);
    for (auto _ : state) {
        // From the second pass on the file exists, and O_TRUNC cuts it back to nothing before the
        // write.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const ssize_t written = ::write(fd, f.bytes.constData(), size_t(f.bytes.size()));
        ::fdatasync(fd);
        ::close(fd);
        // This also catches a failed open: write on descriptor -1 returns -1, which differs from
        // the size, as a short write does.
        if (written != f.bytes.size())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// Each pass reads into a new document, so making and destroying it is part of the time, as the
// buffer's allocation is in BM_PlainRead.
void BM_DocRead(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        CDoc doc;
        // The shape count is checked too, so a read that reports success but loses shapes does not
        // pass as a fast one.
        if (!doc.Read(f.docPath) || doc.m_shapes.size() != size_t(kShapes))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.CurrentImage());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_DocRead)->Unit(benchmark::kMillisecond);

// The floor: the whole file into a new buffer with read(2).
void BM_PlainRead(benchmark::State& state)
{
    Fixture& f = Shared();
    // This is the document's own file, not the plain copy, so both readers go through the same
    // bytes.
    const QByteArray path = QFile::encodeName(f.docPath);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        // Left uninitialised, so no time goes into zeroing memory that read is about to fill.
        QByteArray buffer(f.bytes.size(), Qt::Uninitialized);
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        ::close(fd);
        if (got != f.bytes.size())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Not a pair: the same 1000 shapes over a 2 × 2 image, the share of the text in BM_DocRead.
void BM_DocReadShapesOnly(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count; the
    // statics make the file only once, before any timing. The folder comes first because the
    // lambda builds its path from it.
    static QTemporaryDir dir;
    static const QString path = [] {
        CDoc doc;
        auto image = std::make_unique<CMyImage>();
        image->Create(2, 2, 32);
        doc.PushImage(std::move(image));
        for (int i = 0; i < kShapes; ++i)
            doc.AddShape(MakeShape(i));
        const QString file = dir.filePath(QStringLiteral("shapes.zelv"));
        doc.Write(file);
        return file;
    }();
    for (auto _ : state) {
        CDoc doc;
        if (!doc.Read(path))
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_DocReadShapesOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Without a platform chosen by the user, Qt runs without a display. The variable must be set
    // before the application object, which reads it on construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // shapes measure their texts
    // These names have no "/real_time" ending because the benchmarks are registered without
    // UseRealTime; the ratio is taken from real time all the same.
    return RunBenchmarksWithRatios(argc, argv, {{"BM_DocRead", "BM_PlainRead", 1.5},
                                                {"BM_DocWrite", "BM_PlainWrite", 1.5}});
}
