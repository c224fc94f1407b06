#include "ViewTesting.h"
#include "dialogs/DialogTesting.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "dialogs/CLineDialog.h"
#include "dialogs/CMyPropertySheet.h"
#include "dialogs/DialogShapeEditor.h"
#include "document/CCreateCommand.h"
#include "document/CEditCommand.h"
#include "document/CMoveCommand.h"
#include "document/MeasurementsCsv.h"
#include "document/MeasurementsModel.h"
#include "shapes/CCounter.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"
#include "view/ResultsPane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the model told its views, one entry per announcement.
struct ModelLog {
    explicit ModelLog(const QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { entries << u"reset"_s; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) { entries << u"insert %1-%2"_s.arg(first).arg(last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { entries << u"remove %1-%2"_s.arg(first).arg(last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             entries << u"change %1-%2"_s.arg(from.row()).arg(to.row());
                         });
    }
    QStringList Take() { return std::exchange(entries, {}); }
    QStringList entries;
};

// A 1000 x 500 picture at 10 pixels per µm: a distance of 33 pixels, an area of
// 101 x 50 pixels, three dots of the first group and one of the second, a rectangle.
class ResultsPaneTest : public ViewTesting::DocumentTest {
protected:
    ResultsPaneTest()
    {
        auto image = std::make_unique<CMyImage>();
        EXPECT_TRUE(image->Create(1000, 500, 32));
        m_doc.PushImage(std::move(image));
        m_doc.MarkLoaded(false);
        m_scale = static_cast<CScale*>(Add(TestSupport::MakeScale(40, 10)));
        auto ruler = std::make_unique<CRuler>();
        ruler->SetPoints({150, 200}, {183, 200});
        m_ruler = Add(std::move(ruler));
        auto polygon = std::make_unique<CPolygon>();
        for (QPoint p : {QPoint(300, 300), QPoint(401, 300), QPoint(401, 350), QPoint(300, 350)})
            polygon->AppendPoint(p);
        m_polygon = Add(std::move(polygon));
        for (int group : {0, 1, 0, 0}) {
            auto counter = std::make_unique<CCounter>();
            counter->SetColorIndex(group);
            counter->CenterOn({500 + 20 * int(m_doc.m_shapes.size()), 400});
            m_dots.push_back(Add(std::move(counter)));
        }
        auto rectangle = std::make_unique<CRectangle>();
        rectangle->SetPoints({900, 500}, {930, 540}); // 30 x 40 pixels, near the picture's far corner
        m_rectangle = Add(std::move(rectangle));
        m_doc.RefreshMeasurements();
        m_doc.DeselectAll();
        g_album->counterGroupNames = {u"noyaux"_s};
        m_pane.resize(900, 300);
        m_pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_pane));
    }
    ~ResultsPaneTest() override { g_album->counterGroupNames = {}; }

    CShape* Add(std::unique_ptr<CShape> shape)
    {
        shape->completed = 1;
        CShape* raw = shape.get();
        EXPECT_TRUE(m_doc.AddShape(std::move(shape)));
        return raw;
    }
    QTableView& Table() { return m_pane.Table(); }
    // The rows as shown, cells separated by "|".
    QStringList Shown()
    {
        QStringList rows;
        const QAbstractItemModel& model = *Table().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells << model.index(row, column).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    QString ShownCell(int row, int column) { return Table().model()->index(row, column).data().toString(); }
    QPoint RowPoint(int row) { return Table().visualRect(Table().model()->index(row, MeasurementsModel::kLabel)).center(); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Table().viewport(), Qt::LeftButton, modifiers, RowPoint(row));
    }
    // As a user double-clicks: a click, then the second press.
    void DoubleClickRow(int row)
    {
        ClickRow(row);
        QTest::mouseDClick(Table().viewport(), Qt::LeftButton, {}, RowPoint(row));
    }
    std::vector<const CShape*> SelectedShapes() const
    {
        std::vector<const CShape*> selected;
        for (const auto& shape : m_doc.m_shapes)
            if (shape->selected)
                selected.push_back(shape.get());
        return selected;
    }

    CChildViewImage m_view{m_doc};
    DocumentCommands m_commands{m_view};
    ResultsPane m_pane{m_view, m_commands};
    ScriptedPrompts m_prompts;
    CScale* m_scale = nullptr;
    CShape* m_ruler = nullptr;
    CShape* m_polygon = nullptr;
    CShape* m_rectangle = nullptr;
    std::vector<CShape*> m_dots;
};

const QStringList kSample = {
    u"1|Distance|3,3 µm|3,3||µm||"_s,
    u"2|Aire|50,5 µm² (1,01 %)|50,5|30,2|µm²|1,01|"_s,
    u"3|Comptage|= 3|3|||75|noyaux"_s,
    u"4|Comptage|= 1|1|||25|Groupe 2"_s,
    u"5|Rectangle||14|14|µm||"_s,
};

// Each change of the document reaches the table as one announcement of what it touched:
// the rows of a shape moved, a row added or taken away, every row when the scale changes.
TEST_F(ResultsPaneTest, FollowsTheDocumentRowByRow)
{
    EXPECT_EQ(Shown(), kSample);
    ModelLog log(m_pane.Model());

    // Moved whole, the distance measures the same: nothing to tell.
    m_doc.ExecuteAndRecord(std::make_unique<CMoveCommand>(m_ruler, 8, QPoint(150, 200), QPoint(160, 210)));
    EXPECT_EQ(log.Take(), QStringList());
    m_doc.ExecuteAndRecord(std::make_unique<CMoveCommand>(m_ruler, 7, QPoint(193, 210), QPoint(210, 210)));
    EXPECT_EQ(log.Take(), QStringList{u"change 0-0"_s});
    EXPECT_EQ(ShownCell(0, MeasurementsModel::kValue), u"5"_s);
    m_view.Undo();
    EXPECT_EQ(log.Take(), QStringList{u"change 0-0"_s});
    EXPECT_EQ(Shown(), kSample);
    m_view.Redo();
    EXPECT_EQ(log.Take(), QStringList{u"change 0-0"_s});
    m_view.Undo();
    m_view.Undo();
    EXPECT_EQ(log.Take(), QStringList{u"change 0-0"_s});

    // A second distance comes after the area, in drawing order; a dot of a third group adds its group's row
    // and changes the others' shares, in one announcement each.
    auto ruler = std::make_unique<CRuler>();
    ruler->SetPoints({150, 250}, {250, 250});
    CShape* second = m_view.CreateShape(std::move(ruler));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(log.Take(), QStringList{u"insert 2-2"_s});
    EXPECT_EQ(ShownCell(2, MeasurementsModel::kValue), u"10"_s);
    auto dot = std::make_unique<CCounter>();
    dot->SetColorIndex(2);
    dot->CenterOn({700, 450});
    ASSERT_NE(m_view.CreateShape(std::move(dot)), nullptr);
    EXPECT_EQ(log.Take(), (QStringList{u"insert 5-5"_s, u"change 3-4"_s}));
    EXPECT_EQ(ShownCell(5, MeasurementsModel::kGroup), u"Groupe 3"_s);
    EXPECT_EQ(ShownCell(3, MeasurementsModel::kPercent), u"60"_s);

    m_doc.SelectOnly(second);
    m_view.Delete();
    EXPECT_EQ(log.Take(), QStringList{u"remove 2-2"_s});
    m_view.Undo();
    EXPECT_EQ(log.Take(), QStringList{u"insert 2-2"_s});
    m_view.Redo();
    EXPECT_EQ(log.Take(), QStringList{u"remove 2-2"_s});

    // A scale twice as long relabels every row at once.
    const QString before = m_scale->GetState();
    m_scale->size = 20;
    RecordShapeEdit(m_doc, *m_scale, before);
    const int rows = Table().model()->rowCount();
    EXPECT_EQ(log.Take(), QStringList{u"change 0-%1"_s.arg(rows - 1)});
    EXPECT_EQ(ShownCell(0, MeasurementsModel::kLabel), u"6,6 µm"_s);
    EXPECT_EQ(ShownCell(1, MeasurementsModel::kValue), u"202"_s);
    EXPECT_EQ(ShownCell(rows - 1, MeasurementsModel::kValue), u"28"_s);
    m_view.Undo();
    EXPECT_EQ(log.Take(), QStringList{u"change 0-%1"_s.arg(rows - 1)});
    EXPECT_EQ(ShownCell(0, MeasurementsModel::kLabel), u"3,3 µm"_s);

    // Another document replaces the whole table.
    m_view.Reset();
    EXPECT_EQ(log.Take().last(), u"reset"_s);
    EXPECT_EQ(Table().model()->rowCount(), 0);
}

// Hidden, the pane reads nothing; shown again, it shows the document as it is then.
TEST_F(ResultsPaneTest, HiddenPaneCatchesUpWhenShown)
{
    m_pane.hide();
    ModelLog log(m_pane.Model());
    m_doc.SelectOnly(m_ruler);
    m_view.Delete();
    EXPECT_TRUE(log.Take().isEmpty());
    m_pane.show();
    EXPECT_EQ(log.Take(), QStringList{u"reset"_s});
    EXPECT_EQ(Shown(), (QStringList{u"1|Aire|50,5 µm² (1,01 %)|50,5|30,2|µm²|1,01|"_s,
                                   u"2|Comptage|= 3|3|||75|noyaux"_s, u"3|Comptage|= 1|1|||25|Groupe 2"_s,
                                   u"4|Rectangle||14|14|µm||"_s}));
}

TEST_F(ResultsPaneTest, RowsAndShapesAreSelectedTogether)
{
    // The picture's far corner is out of the small view at 200 %.
    m_view.resize(300, 200);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.SetZoomCommand(Cmd::kZoom200);
    const auto inView = [this](const CShape* shape) {
        const ShapeRect& b = shape->bounds;
        return m_view.viewport()->rect().contains(m_view.Mapping().PageToClient(QRect(b.left, b.top, b.width, b.height)));
    };
    ASSERT_FALSE(inView(m_rectangle));

    ClickRow(4);
    EXPECT_EQ(SelectedShapes(), std::vector<const CShape*>{m_rectangle});
    EXPECT_TRUE(inView(m_rectangle));
    // A counter group's row chooses the group's dots; Shift adds the rows between.
    ClickRow(2);
    EXPECT_EQ(SelectedShapes(), (std::vector<const CShape*>{m_dots[0], m_dots[2], m_dots[3]}));
    ClickRow(4, Qt::ShiftModifier);
    EXPECT_EQ(SelectedShapes(), (std::vector<const CShape*>{m_dots[0], m_dots[1], m_dots[2], m_dots[3], m_rectangle}));
    // Arrows move the choice.
    Table().setFocus();
    QTest::keyClick(&Table(), Qt::Key_Up);
    EXPECT_EQ(SelectedShapes(), std::vector<const CShape*>{m_dots[1]});

    // Selected on the page, the shape's row is chosen, whatever the order shown.
    Table().sortByColumn(MeasurementsModel::kValue, Qt::DescendingOrder);
    m_doc.SelectOnly(m_polygon);
    EXPECT_EQ(m_pane.ChosenRows(), std::vector<int>{1});
    EXPECT_EQ(Table().currentIndex().row(), 0); // 50,5 is the largest
    m_doc.SelectOnly(m_dots[1]);
    EXPECT_EQ(m_pane.ChosenRows(), std::vector<int>{3});
    m_doc.DeselectAll();
    EXPECT_TRUE(m_pane.ChosenRows().empty());
}

// Ctrl+C in the table copies its chosen rows as a spreadsheet pastes them, not the page the
// window's Ctrl+C copies; a tab or line break in a label would split its cell.
TEST_F(ResultsPaneTest, CopyPutsTheChosenRowsAsTabSeparatedText)
{
    bool pageCopied = false;
    QAction windowCopy(&m_pane);
    windowCopy.setShortcut(QKeySequence::Copy);
    windowCopy.setShortcutContext(Qt::WindowShortcut);
    m_pane.addAction(&windowCopy);
    QObject::connect(&windowCopy, &QAction::triggered, [&] { pageCopied = true; });
    m_ruler->text = u"noyau\tA\nbis"_s;
    m_doc.Changed(DocChange::Shapes);

    Table().sortByColumn(MeasurementsModel::kNumber, Qt::DescendingOrder);
    ClickRow(0);                           // the rectangle
    ClickRow(4, Qt::ControlModifier);      // the distance
    Table().setFocus();
    QTest::keyClick(&Table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(pageCopied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"N°\tType\tLibellé\tMesure\tPérimètre\tUnité\t%\tGroupe\n"
              "5\tRectangle\t\t14\t14\tµm\t\t\n"
              "1\tDistance\tnoyau A bis\t3,3\t\tµm\t\t\n"_s);

    InterfaceLanguage english(true);
    m_pane.CopyChosenRows();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"No.\tKind\tLabel\tMeasure\tPerimeter\tUnit\t%\tGroup\n"
              "5\tRectangle\t\t14\t14\tµm\t\t\n"
              "1\tDistance\tnoyau A bis\t3.3\t\tµm\t\t\n"_s);
}

// Enter or a double-click on a row opens that shape's properties, as on the page, whatever
// the order shown; a counter group's row has none to open.
TEST_F(ResultsPaneTest, EnterOrDoubleClickOpensTheRowsShape)
{
    DialogShapeEditor editor(m_view, &m_pane);
    m_view.SetShapeEditor(&editor);
    const auto unplug = qScopeGuard([this] { m_view.SetShapeEditor(nullptr); });
    Table().sortByColumn(MeasurementsModel::kNumber, Qt::DescendingOrder);
    const size_t steps = m_doc.m_undoList.size();

    // The distance, shown last: its measurement sheet, confirmed as one step.
    QString opened;
    DialogTesting::PressInNextDialog(Qt::Key_Return, [&](QDialog& dialog) {
        if (auto* sheet = qobject_cast<CMyPropertySheet*>(&dialog))
            opened = sheet->Tabs()->tabText(0);
    });
    ClickRow(4);
    Table().setFocus();
    QTest::keyClick(&Table(), Qt::Key_Return);
    EXPECT_EQ(opened, u"Mesure"_s);
    EXPECT_EQ(m_doc.m_undoList.size(), steps + 1);

    // The rectangle, shown first: its line dialog, cancelled.
    bool lineDialog = false;
    DialogTesting::PressInNextDialog(Qt::Key_Escape, [&](QDialog& dialog) {
        lineDialog = qobject_cast<CLineDialog*>(&dialog) != nullptr;
    });
    DoubleClickRow(0);
    EXPECT_TRUE(lineDialog);
    EXPECT_EQ(m_doc.m_undoList.size(), steps + 1);

    // A group's row: no dialog, no message. A dialog that opened anyway is closed here.
    bool dialogShown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    watch.start();
    ClickRow(1);
    QTest::keyClick(&Table(), Qt::Key_Return);
    DoubleClickRow(1);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
    EXPECT_EQ(m_doc.m_undoList.size(), steps + 1);
}

// Numbers sort as numbers: as text "14" would come before "3"; empty cells go last.
TEST_F(ResultsPaneTest, ColumnsSortByNumberOrText)
{
    const struct {
        int column;
        QStringList ascending;
    } cases[] = {
        {MeasurementsModel::kValue, {u"1"_s, u"3"_s, u"3,3"_s, u"14"_s, u"50,5"_s}},
        {MeasurementsModel::kPerimeter, {u"14"_s, u"30,2"_s, QString(), QString(), QString()}},
        {MeasurementsModel::kKind, {u"Aire"_s, u"Comptage"_s, u"Comptage"_s, u"Distance"_s, u"Rectangle"_s}},
    };
    QHeaderView& header = *Table().horizontalHeader();
    for (const auto& c : cases) {
        const QPoint section(header.sectionViewportPosition(c.column) + header.sectionSize(c.column) / 2,
                             header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, section);
        if (header.sortIndicatorOrder() != Qt::AscendingOrder)
            QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, section);
        QStringList shown;
        for (int row = 0; row < Table().model()->rowCount(); ++row)
            shown << ShownCell(row, c.column);
        EXPECT_EQ(shown, c.ascending) << c.column;
    }
}

TEST_F(ResultsPaneTest, ExportWritesTheMeasurementsFile)
{
    const QString path = m_dir.filePath(u"results.csv"_s);
    m_prompts.AnswerFileDialog(path);
    ASSERT_TRUE(m_pane.Export());
    EXPECT_EQ(QString::fromUtf8(TestSupport::ReadAll(path)), MeasurementsCsv(m_doc, g_album->counterGroupNames));
}

} // namespace
