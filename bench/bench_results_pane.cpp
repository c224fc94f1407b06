// The results pane over a document of 5,000 measurements (distances, areas, rectangles and
// ellipses on a 2592 × 1944 picture, with a scale): how long the pane takes to follow one
// shape's end moved, and the undo of a scale change, which relabels every measurement. The
// pane's time runs from the document's announcement to the table repainted; the document's
// own work for the same change (the reference, measured in the same run) is printed beside it.
// Each figure is the median of three runs, with their spread; each run is the mean of its
// repetitions. Times come from the steady clock, so a loaded machine makes them longer.
#include "document/CDoc.h"
#include "document/CEditCommand.h"
#include "document/CMoveCommand.h"
#include "document/CMyImage.h"
#include "document/MeasurementsModel.h"
#include "shapes/CEllipse.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"
#include "view/ResultsPane.h"

#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasurements = 5000;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void FillDocument(CDoc& doc)
{
    auto image = std::make_unique<CMyImage>();
    image->Create(2592, 1944, 32);
    doc.PushImage(std::move(image));
    doc.MarkLoaded(false);
    auto scale = std::make_unique<CScale>();
    scale->objective = 40;
    scale->size = 10;
    scale->unit = QStringLiteral("µm");
    scale->SetFrame(150, 150, 200, 0);
    scale->UpdateObjectiveLabel();
    scale->UpdateLabel();
    doc.AddShape(std::move(scale));
    for (int i = 0; i < kMeasurements; ++i) {
        const QPoint at(120 + (i * 37) % 2400, 120 + (i * 53) % 1800);
        const QPoint to = at + QPoint(20 + i % 90, 15 + i % 70);
        std::unique_ptr<CShape> shape;
        switch (i % 10) {
        case 0: case 1: case 2: case 3: shape = std::make_unique<CRuler>(); break;
        case 4: case 5: case 6: {
            auto polygon = std::make_unique<CPolygon>();
            for (QPoint p : {at, QPoint(to.x(), at.y()), to, QPoint(at.x(), to.y())})
                polygon->AppendPoint(p);
            shape = std::move(polygon);
            break;
        }
        case 7: case 8: shape = std::make_unique<CRectangle>(); break;
        default: shape = std::make_unique<CEllipse>(); break;
        }
        if (shape->kind != kKindPolygon)
            shape->SetPoints(at, to);
        shape->completed = 1;
        doc.AddShape(std::move(shape));
    }
    doc.RefreshMeasurements();
    doc.DeselectAll();
}

struct Figure {
    double median = 0, spread = 0;
};

// The pane's and the document's mean times of one run, in milliseconds.
struct RunTimes {
    double pane = 0, document = 0;
};

// Median and spread of three runs, the pane's and the document's.
std::pair<Figure, Figure> ThreeRuns(const std::function<RunTimes()>& run)
{
    std::array<double, 3> pane{}, document{};
    for (size_t i = 0; i < 3; ++i)
        std::tie(pane[i], document[i]) = [&] { const RunTimes t = run(); return std::pair{t.pane, t.document}; }();
    const auto figure = [](std::array<double, 3> runs) {
        std::sort(runs.begin(), runs.end());
        return Figure{runs[1], runs[2] - runs[0]};
    };
    return {figure(pane), figure(document)};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    CDoc doc;
    // The document's own work ends where the pane's begins: announcements reach their
    // listeners in the order they were connected, the pane's between these two.
    Clock::time_point announced, followed;
    QObject::connect(&doc.Events(), &DocEvents::Changed, [&] { announced = Clock::now(); });
    CChildViewImage view(doc); // starts from an empty document
    DocumentCommands commands(view);
    ResultsPane pane(view, commands);
    QObject::connect(&doc.Events(), &DocEvents::Changed, [&] { followed = Clock::now(); });
    FillDocument(doc); // while the pane is hidden: it reads the document once shown
    pane.resize(900, 600);
    pane.show();
    QCoreApplication::processEvents();
    const int rows = pane.Model().rowCount();
    if (rows != kMeasurements) {
        std::fprintf(stderr, "%d rows for %d measurements\n", rows, kMeasurements);
        return 1;
    }

    // One change and its repaint: the pane's time and the document's.
    double paneTotal = 0, documentTotal = 0;
    const auto timed = [&](const std::function<void()>& change) {
        const auto start = Clock::now();
        change();
        const auto changed = Clock::now();
        pane.Table().viewport()->repaint();
        const auto painted = Clock::now();
        paneTotal += Milliseconds(followed - announced) + Milliseconds(painted - changed);
        documentTotal += Milliseconds(changed - start) - Milliseconds(followed - announced);
    };
    CRuler* ruler = nullptr;
    for (const auto& shape : doc.m_shapes)
        if ((ruler = dynamic_cast<CRuler*>(shape.get())))
            break;
    CScale* scale = doc.m_scale;

    constexpr int kMoves = 20, kUndos = 5;
    const auto moves = [&] {
        paneTotal = documentTotal = 0;
        for (int i = 0; i < kMoves; ++i) {
            const QPoint end = ruler->End();
            timed([&] { doc.ExecuteAndRecord(std::make_unique<CMoveCommand>(ruler, 7, end, end + QPoint(i % 2 ? -7 : 7, 3))); });
        }
        return RunTimes{paneTotal / kMoves, documentTotal / kMoves};
    };
    const auto undos = [&] {
        paneTotal = documentTotal = 0;
        for (int i = 0; i < kUndos; ++i) {
            const QString before = scale->GetState();
            scale->size = 10 + (i % 3 + 1) * 2.5;
            RecordShapeEdit(doc, *scale, before);
            timed([&] { doc.Undo(); });
        }
        return RunTimes{paneTotal / kUndos, documentTotal / kUndos};
    };
    const auto [move, moveReference] = ThreeRuns(moves);
    const auto [undo, undoReference] = ThreeRuns(undos);
    pane.Table().sortByColumn(MeasurementsModel::kValue, Qt::AscendingOrder);
    const auto [undoSorted, undoSortedReference] = ThreeRuns(undos);
    // Hidden, the pane reads nothing; shown again after a change, it reads the whole table.
    const auto [reshown, unused] = ThreeRuns([&] {
        pane.hide();
        const QPoint end = ruler->End();
        doc.ExecuteAndRecord(std::make_unique<CMoveCommand>(ruler, 7, end, end + QPoint(5, 0)));
        const auto start = Clock::now();
        pane.show();
        pane.Table().viewport()->repaint();
        return RunTimes{Milliseconds(Clock::now() - start), 0};
    });

    std::printf("results pane, %d measurements (median of 3 runs, spread max - min)\n", rows);
    std::printf("one shape's end moved: pane %.2f ms (spread %.2f; aim <= 16), the document's own work %.2f ms\n",
                move.median, move.spread, moveReference.median);
    std::printf("undo of a scale change, every row relabelled: pane %.2f ms (spread %.2f; aim <= 100), "
                "the document's own work %.2f ms\n", undo.median, undo.spread, undoReference.median);
    std::printf("the same, the table sorted by value: pane %.2f ms (spread %.2f; aim <= 100), "
                "the document's own work %.2f ms\n", undoSorted.median, undoSorted.spread, undoSortedReference.median);
    std::printf("shown again after a change while hidden (the whole table read, sorted, columns fitted): %.2f ms "
                "(spread %.2f)\n", reshown.median, reshown.spread);
    return move.median <= 16 && undo.median <= 100 && undoSorted.median <= 100 ? 0 : 1;
}
