#include "ViewTesting.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "document/CEditCommand.h"
#include "document/CMoveCommand.h"
#include "document/ReplaceCommand.h"
#include "scales/RecentScales.h"
#include "shapes/CCounter.h"
#include "shapes/CPolygon.h"
#include "shapes/CScale.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"
#include "view/ShapeEditor.h"
#include "view/ViewTool.h"
#include "widgets/CommandLayer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace ViewTesting;

namespace {

// Records what the view asked of the dialogs and answers with edit (null: cancel).
class FakeEditor : public ShapeEditor {
public:
    bool EditShape(CShape& shape) override
    {
        // Recorded before the answer is known, so a cancelled sheet is counted too.
        editedKinds.push_back(shape.kind);
        // An empty function cannot be called, hence the test first; it makes "cancel" the default
        // for tests that set nothing.
        return edit && edit(shape);
    }
    void ShowCounters(bool visible) override { countersShown.push_back(visible); }
    void ManageRecentScales() override { ++managed; }
    bool EditDefaultFont(DefaultFont& font) override
    {
        // Copied before it is overwritten, so a test can check which defaults the dialog was
        // opened with.
        shownFont = font;
        if (!newFont)
            return false;
        font = *newFont;
        return true;
    }

    std::function<bool(CShape&)> edit;
    std::vector<int> editedKinds;
    std::vector<bool> countersShown;
    DefaultFont shownFont;
    std::optional<DefaultFont> newFont; // none: cancel
    int managed = 0;
};

class EditingToolsTest : public DocumentTest {
protected:
    // A 640 x 480 picture: an 840 x 780 page centred at (80, 60) in a 1000 x 900 window.
    void SetUp() override
    {
        ASSERT_TRUE(m_files.OpenFile(WritePicture(m_dir, u"picture.png"_s, 640, 480)));
        m_view.SetShapeEditor(&m_editor);
        m_view.SetCommandLayer(&m_commands);
        // The view is asked first and the document commands second.
        m_commands.SetRoute([this] { return std::vector<CommandTarget*>{&m_view, &m_files}; });
        m_view.resize(1000, 900);
        m_view.show();
        // The page position depends on the window's final size, so nothing is measured before the
        // window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        // Checked once here because tests use fixed points, such as client (10, 10) for "outside
        // the page".
        ASSERT_EQ(QPoint(m_view.Mapping().pageLeft, m_view.Mapping().pageTop), QPoint(80, 60));
        // The list is global and outlives the fixture, so it is emptied both before and after each
        // test.
        g_recentScales->Clear();
    }
    void TearDown() override { g_recentScales->Clear(); }

    QPoint Client(QPoint page) const
    {
        const PageMapping& map = m_view.Mapping();
        return QPoint(map.pageLeft + qRound(page.x() * map.zoom), map.pageTop + qRound(page.y() * map.zoom));
    }
    QWidget* Port() { return m_view.viewport(); }
    void Press(QPoint page, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(Port(), button, {}, Client(page)); }
    void Release(QPoint page, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(Port(), button, {}, Client(page)); }
    void Click(QPoint page, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(page, button);
        Release(page, button);
    }
    // A move with the left button held since a press.
    void DragTo(QPoint page) { QTest::mouseMove(Port(), Client(page)); }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        DragTo((from + to) / 2);
        DragTo(to);
        Release(to);
    }
    // A move with no button down.
    void Hover(QPoint page)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(Client(page)), QPointF(Port()->mapToGlobal(Client(page))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Port(), &move);
    }
    // As the system sends it: press, release, double click, release.
    void DoubleClick(QPoint page, Qt::MouseButton button = Qt::LeftButton)
    {
        Click(page, button);
        QTest::mouseDClick(Port(), button, {}, Client(page));
        Release(page, button);
    }
    bool Command(int id) { return m_commands.Execute(id); }
    CmdUI State(int id) { return m_commands.Query(id); }
    CShape* Top() const { return m_doc.m_shapes.empty() ? nullptr : m_doc.m_shapes.back().get(); }
    // A scale on the page, so the measuring tools may be chosen.
    CShape* PutScale(QPoint from = {150, 700}, QPoint to = {350, 700})
    {
        auto scale = std::make_unique<CScale>();
        scale->SetPoints(from, to);
        scale->completed = 1;
        CShape* kept = m_view.PutScale(std::move(scale));
        m_doc.RefreshMeasurements();
        return kept;
    }

    CChildViewImage m_view{m_doc};
    DocumentCommands m_files{m_view};
    CommandLayer m_commands;
    FakeEditor m_editor;
    ScriptedPrompts m_prompts;
};

ShapeRect Frame(const CShape& shape)
{
    // dx and dy are signed: a shape drawn from right to left or upwards keeps its starting point
    // and has negative extents.
    return {shape.x, shape.y, shape.dx, shape.dy};
}

TEST_F(EditingToolsTest, EachDrawingToolMakesOneSelectedShapeAndHandsBackTheSelection)
{
    PutScale();
    struct Case {
        int tool;
        QPoint from, to; // equal: a click
        int kind;
        ShapeRect frame;
    };
    const Case cases[] = {
        {Cmd::kToolRectangle, {200, 150}, {200, 150}, kKindRectangle, {200, 150, 100, 100}}, // default extent
        {Cmd::kToolRectangle, {400, 300}, {250, 260}, kKindRectangle, {400, 300, -150, -40}}, // right to left
        {Cmd::kToolEllipse, {300, 200}, {360, 330}, kKindEllipse, {300, 200, 60, 130}},
        {Cmd::kToolArrow, {300, 200}, {300, 320}, kKindArrow, {300, 200, 0, 120}}, // vertical keeps dx 0
        {Cmd::kToolArrow, {500, 500}, {500, 500}, kKindArrow, {500, 500, 100, 100}},
        {Cmd::kToolRuler, {120, 400}, {520, 400}, kKindRuler, {120, 400, 400, 0}},
    };
    for (const Case& c : cases) {
        const size_t steps = m_doc.m_undoList.size();
        ASSERT_TRUE(Command(c.tool));
        ASSERT_EQ(m_view.ToolCommand(), c.tool);
        Drag(c.from, c.to);
        const CShape* shape = Top();
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->kind, c.kind) << c.tool;
        EXPECT_EQ(Frame(*shape), c.frame) << c.tool << " from " << c.from.x();
        EXPECT_TRUE(shape->completed && shape->selected) << c.tool;
        EXPECT_EQ(std::count_if(m_doc.m_shapes.begin(), m_doc.m_shapes.end(), [](auto& s) { return s->selected; }), 1);
        EXPECT_EQ(m_doc.m_undoList.size(), steps + 1) << c.tool;
        EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect) << c.tool;
        EXPECT_EQ(m_view.CurrentGesture().activeShape, nullptr);
    }
    // The drawing colour, width and font of the view go into the new shapes.
    ToolDefaults defaults = m_view.Defaults();
    defaults.font.color = 0x00FF00;
    defaults.lineWidth = 3;
    m_view.SetDefaults(defaults);
    Command(Cmd::kToolEllipse);
    Click({600, 600});
    EXPECT_EQ(Top()->color, 0x00FF00);
    EXPECT_EQ(Top()->lineWidth, 3);
    defaults.font.size = 30;
    m_view.SetDefaults(defaults);
    Command(Cmd::kToolRuler);
    Drag({100, 100}, {200, 100});
    EXPECT_EQ(Top()->fontSize, 30);
    EXPECT_EQ(Top()->color, 255);
    EXPECT_FALSE(Top()->text.isEmpty()); // measured at once
}

TEST_F(EditingToolsTest, PencilFollowsEveryMoveOfTheDrag)
{
    Command(Cmd::kToolPencil);
    Press({100, 100});
    for (const QPoint point : {QPoint(110, 105), QPoint(130, 90), QPoint(160, 140)})
        DragTo(point);
    Release({170, 150}); // away from the last move: it is followed there first
    auto* line = dynamic_cast<CLine*>(Top());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->points, (std::vector<QPoint>{{100, 100}, {110, 105}, {130, 90}, {160, 140}, {170, 150}}));
    EXPECT_EQ(Frame(*line), (ShapeRect{100, 90, 70, 60}));
    EXPECT_TRUE(line->selected);
    EXPECT_EQ(m_doc.m_undoList.size(), 1u);
}

// A, B, C by clicks, the last click doubled or followed by a right click: the
// rubber-band point goes, the polygon is finished and selected.
TEST_F(EditingToolsTest, AreaToolTakesAVertexPerClickAndDropsTheRubberBand)
{
    PutScale();
    const QPoint a(200, 200), b(400, 220), c(300, 400);
    const std::function<void()> endings[] = {
        [&] { DoubleClick(c); },
        [&] { Click(c); Hover({500, 500}); Click({500, 500}, Qt::RightButton); },
    };
    int ending = 0;
    for (const auto& end : endings) {
        const size_t shapes = m_doc.m_shapes.size();
        const size_t steps = m_doc.m_undoList.size();
        ASSERT_TRUE(Command(Cmd::kToolArea));
        Click(a);
        Hover(b);
        auto* polygon = dynamic_cast<CPolygon*>(Top());
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->points, (std::vector<QPoint>{a, b})) << "the band follows the mouse";
        Click(b);
        Hover(c);
        end();
        EXPECT_EQ(m_doc.m_shapes.size(), shapes + 1) << "presses add no second polygon, ending " << ending;
        EXPECT_EQ(Top(), polygon);
        EXPECT_EQ(polygon->points, (std::vector<QPoint>{a, b, c})) << ending;
        EXPECT_TRUE(polygon->completed && polygon->selected) << ending;
        EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect) << ending;
        EXPECT_EQ(m_doc.m_undoList.size(), steps + 1) << ending;
        EXPECT_TRUE(polygon->text.contains(u"µm²"_s)) << polygon->text.toStdString();
        ++ending;
    }
    // A counter left active by the counters tool is not the area tool's polygon.
    Command(Cmd::kToolCounters);
    Click({600, 600});
    Command(Cmd::kToolArea);
    Hover({620, 620});
    EXPECT_EQ(Frame(*Top()), (ShapeRect{595, 595, 10, 10}));
    Click({620, 620});
    ASSERT_EQ(Top()->kind, kKindPolygon);
    EXPECT_EQ(static_cast<CPolygon*>(Top())->points, (std::vector<QPoint>{{620, 620}, {620, 620}}));
}

// Escape, Undo in the middle of a gesture, and a gesture that would leave a measure of
// nothing: no shape is added, the page's scale stays, and the history is as it was
// (the step there was to redo included).
TEST_F(EditingToolsTest, CancelledAndDegenerateShapesLeaveThePageAndTheHistoryAsTheyWere)
{
    CShape* scale = PutScale();
    Command(Cmd::kToolRectangle);
    Click({600, 100});
    Command(Cmd::kEditUndo);
    ASSERT_TRUE(m_doc.CanRedo());
    m_doc.SetModified(false);
    auto escape = [&] { QTest::keyClick(&m_view, Qt::Key_Escape); };
    const QPoint a(200, 200), b(300, 220), c(250, 300);
    struct Case {
        const char* what;
        int tool;
        std::function<void()> gesture;
        bool toolStays = false; // undo leaves the tool to draw again
    };
    const Case cases[] = {
        {"pencil, Escape with the button down", Cmd::kToolPencil, [&] { Press(a); DragTo(b); DragTo(c); escape(); DragTo(b); Release(b); }},
        {"rectangle, Escape", Cmd::kToolRectangle, [&] { Press(a); DragTo(b); escape(); Release(b); }},
        {"ellipse, Escape", Cmd::kToolEllipse, [&] { Press(a); DragTo(c); escape(); Release(c); }},
        {"arrow, Escape", Cmd::kToolArrow, [&] { Press(a); DragTo(b); escape(); Release(b); }},
        {"text box, Escape", Cmd::kToolText, [&] { Press(a); DragTo(c); escape(); Release(c); }},
        {"new scale over the page's, Escape", Cmd::kToolNewScale, [&] { Press(a); DragTo(b); escape(); Release(b); }},
        {"ruler, Escape", Cmd::kToolRuler, [&] { Press(a); DragTo(b); escape(); Release(b); }},
        {"ruler, a click", Cmd::kToolRuler, [&] { Click(a); }},
        {"ruler, dragged back to its start", Cmd::kToolRuler, [&] { Press(a); DragTo(b); DragTo(a); Release(a); }},
        {"area, Escape after three vertices", Cmd::kToolArea, [&] { Click(a); Click(b); Hover(c); Click(c); Hover(a); escape(); }},
        {"area, Escape with two points", Cmd::kToolArea, [&] { Click(a); Hover(b); Click(b); escape(); }},
        {"area, Undo while it is built", Cmd::kToolArea, [&] { Click(a); Hover(b); Click(b); Hover(c); Command(Cmd::kEditUndo); }, true},
        {"area, two points", Cmd::kToolArea, [&] { Click(a); Hover(b); DoubleClick(b); }},
        {"area, three points on a line", Cmd::kToolArea, [&] { Click(a); Hover({250, 210}); Click({250, 210}); Hover(b); DoubleClick(b); }},
        {"area, one point clicked three times", Cmd::kToolArea, [&] { Click(a); Click(a); Click(a); Click(a, Qt::RightButton); }},
    };
    for (const Case& c : cases) {
        const std::vector<CShape*> before = [this] {
            std::vector<CShape*> shapes;
            for (const auto& shape : m_doc.m_shapes)
                shapes.push_back(shape.get());
            return shapes;
        }();
        const CCommand* newest = m_doc.m_undoList.front().get();
        const size_t steps = m_doc.m_undoList.size();
        const CCommand* undone = m_doc.m_redoList.front().get();
        ASSERT_TRUE(Command(c.tool)) << c.what;
        if (c.tool == Cmd::kToolNewScale) {
            ASSERT_TRUE(m_prompts.askedDialogs.size() > 0) << "replacing the scale was asked";
        }
        c.gesture();
        EXPECT_EQ(m_doc.m_shapes.size(), before.size()) << c.what;
        for (size_t i = 0; i < std::min(before.size(), m_doc.m_shapes.size()); ++i)
            EXPECT_EQ(m_doc.m_shapes[i].get(), before[i]) << c.what;
        EXPECT_EQ(m_doc.m_scale, scale) << c.what;
        EXPECT_EQ(m_doc.m_undoList.size(), steps) << c.what;
        EXPECT_EQ(m_doc.m_undoList.front().get(), newest) << c.what;
        ASSERT_EQ(m_doc.m_redoList.size(), 1u) << c.what;
        EXPECT_EQ(m_doc.m_redoList.front().get(), undone) << c.what;
        EXPECT_FALSE(m_doc.m_modified) << c.what;
        EXPECT_EQ(m_view.ToolCommand(), c.toolStays ? c.tool : Cmd::kToolSelect) << c.what;
        EXPECT_EQ(m_view.CurrentGesture().activeShape, nullptr) << c.what;
        m_prompts.askedDialogs.clear();
    }
    EXPECT_TRUE(m_editor.editedKinds.empty()) << "no sheet opens for a shape taken back";

    // The last shapes kept: a ruler one pixel long, an area of half a pixel.
    Command(Cmd::kToolRuler);
    Drag(a, a + QPoint(1, 0));
    EXPECT_EQ(Top()->kind, kKindRuler);
    EXPECT_EQ(Frame(*Top()), (ShapeRect{a.x(), a.y(), 1, 0}));
    Command(Cmd::kToolArea);
    Click(a);
    Hover(a + QPoint(1, 0));
    Click(a + QPoint(1, 0));
    Hover(a + QPoint(1, 1));
    DoubleClick(a + QPoint(1, 1));
    ASSERT_EQ(Top()->kind, kKindPolygon);
    EXPECT_EQ(static_cast<CPolygon*>(Top())->Area(), 0.5);
    EXPECT_EQ(m_doc.m_undoList.size(), 3u);

    // Escape in the middle of a drag with the selection tool puts the shape back.
    CShape* kept = Top();
    const ShapeRect frame = Frame(*scale);
    Press({250, 700});
    DragTo({260, 640});
    ASSERT_NE(Frame(*scale), frame);
    escape();
    Release({260, 640});
    EXPECT_EQ(Frame(*scale), frame);
    EXPECT_EQ(m_doc.m_undoList.size(), 3u);
    EXPECT_EQ(Top(), kept);
}

TEST_F(EditingToolsTest, MeasuringToolsAreRefusedWithoutAScale)
{
    Command(Cmd::kToolPencil);
    for (const int tool : {Cmd::kToolRuler, Cmd::kToolArea}) {
        m_prompts.askedDialogs.clear();
        EXPECT_TRUE(Command(tool));
        EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolPencil) << tool;
        ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
        EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, UiString(Str::MeasureWithoutScale));
        EXPECT_EQ(m_prompts.askedDialogs[0].icon, PromptIcon::Warning);
    }
    PutScale();
    m_prompts.askedDialogs.clear();
    Command(Cmd::kToolRuler);
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolRuler);
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
}

// The scale tool asks before replacing the page's scale; the replacement is one step,
// the new scale's sheet opens after the release and it is offered to the recent scales.
TEST_F(EditingToolsTest, NewScaleReplacesThePageScaleAsOneStep)
{
    Command(Cmd::kToolNewScale);
    Drag({150, 500}, {450, 500});
    CShape* first = m_doc.m_scale;
    ASSERT_TRUE(first);
    EXPECT_EQ(m_editor.editedKinds, std::vector<int>{kKindScale});
    ASSERT_EQ(g_recentScales->scales.size(), 1u) << "offered even when the sheet was cancelled";
    // Measured on this picture, the scale and its recent copy remember its size.
    EXPECT_EQ(static_cast<CScale*>(first)->picture, QSize(640, 480));
    EXPECT_EQ(g_recentScales->scales[0]->picture, QSize(640, 480));
    EXPECT_TRUE(m_prompts.askedDialogs.empty());

    m_prompts.AnswerTaskDialog(kIdNo);
    Command(Cmd::kToolNewScale);
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);

    m_prompts.AnswerTaskDialog(kIdYes);
    Command(Cmd::kToolNewScale);
    ASSERT_EQ(m_view.ToolCommand(), Cmd::kToolNewScale);
    m_editor.edit = [](CShape& shape) {
        static_cast<CScale&>(shape).size = 50;
        return true;
    };
    const size_t steps = m_doc.m_undoList.size();
    Drag({100, 600}, {300, 600});
    ASSERT_NE(m_doc.m_scale, first);
    EXPECT_EQ(std::count_if(m_doc.m_shapes.begin(), m_doc.m_shapes.end(), [](auto& s) { return s->kind == kKindScale; }), 1);
    ASSERT_EQ(m_doc.m_undoList.size(), steps + 2); // the replacement, then the sheet's edit
    EXPECT_NE(dynamic_cast<CEditCommand*>(m_doc.m_undoList.front().get()), nullptr);
    EXPECT_NE(dynamic_cast<ReplaceCommand*>(std::next(m_doc.m_undoList.begin())->get()), nullptr);
    m_view.Undo();
    m_view.Undo();
    EXPECT_EQ(m_doc.m_scale, first);
}

// A recent scale made on a picture twice as large is halved on this one; one made on a
// picture of other proportions is refused with the reason and the page keeps no scale.
TEST_F(EditingToolsTest, RecentScalesFollowThePictureSize)
{
    for (QSize picture : {QSize(1280, 960), QSize(1280, 720)}) {
        auto stored = std::make_unique<CScale>();
        stored->objective = picture.height() == 960 ? 10 : 40;
        stored->UpdateObjectiveLabel();
        stored->SetFrame(300, 500, 401, 0);
        stored->picture = picture;
        g_recentScales->Insert(std::move(stored));
    }
    const size_t steps = m_doc.m_undoList.size();
    Command(Cmd::kRecentScaleFirst + 1);
    EXPECT_EQ(m_doc.m_scale, nullptr);
    EXPECT_EQ(m_doc.m_undoList.size(), steps);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'appliquer l'échelle 40×"_s);
    EXPECT_TRUE(m_prompts.askedDialogs[0].content.contains(u"1280 × 720"_s));
    EXPECT_TRUE(m_prompts.askedDialogs[0].content.contains(u"640 × 480"_s));

    ASSERT_TRUE(Command(Cmd::kRecentScaleFirst));
    ASSERT_TRUE(m_doc.m_scale);
    EXPECT_EQ(Frame(*m_doc.m_scale), (ShapeRect{200, 300, 201, 0})); // 100 + 200 / 2, 100 + 400 / 2, 200.5
    EXPECT_EQ(static_cast<CScale*>(m_doc.m_scale)->picture, QSize(640, 480));
    EXPECT_EQ(m_prompts.askedDialogs.size(), 1u);
}

TEST_F(EditingToolsTest, CountersCountInTheViewsGroupUntilEscape)
{
    m_view.SetCounterGroup(2);
    Command(Cmd::kToolCounters);
    EXPECT_EQ(m_editor.countersShown, std::vector<bool>{true});
    for (const QPoint point : {QPoint(200, 200), QPoint(300, 210), QPoint(255, 333)}) {
        Click(point);
        auto* counter = dynamic_cast<CCounter*>(Top());
        ASSERT_TRUE(counter);
        EXPECT_EQ(Frame(*counter), (ShapeRect{point.x() - 5, point.y() - 5, 10, 10}));
        EXPECT_EQ(counter->colorIndex, 2);
        EXPECT_EQ(counter->color, 0xFFFF00);
        EXPECT_EQ(counter->resizable, 0);
    }
    EXPECT_EQ(m_doc.m_counterCounts[2], 3);
    EXPECT_EQ(m_doc.m_counterTotal, 3);
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolCounters);
    EXPECT_EQ(m_doc.m_undoList.size(), 3u);
    QTest::keyClick(&m_view, Qt::Key_Escape);
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect);
    EXPECT_EQ(m_editor.countersShown.back(), false);

    // The dialog closed by its close box.
    Command(Cmd::kToolCounters);
    m_view.CountersClosed();
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect);
    EXPECT_EQ(m_editor.countersShown.back(), false);
}

TEST_F(EditingToolsTest, ZoomToolStepsAroundTheClick)
{
    // A window smaller than the page, so the clicked point can stay where it is.
    m_view.resize(500, 400);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view.Mapping().pageLeft == 0; }));
    Command(Cmd::kToolZoom);
    const QPoint client = Client({300, 200});
    struct Step {
        std::function<void()> gesture;
        int percent;
    };
    const Step steps[] = {
        {[&] { QTest::mouseClick(Port(), Qt::LeftButton, {}, client); }, 110},
        {[&] { QTest::mouseClick(Port(), Qt::RightButton, {}, client); }, 100},
        {[&] { DoubleClick({300, 200}); }, 120}, // its press zoomed once already
        {[&] { DoubleClick({300, 200}, Qt::RightButton); }, 100},
    };
    for (const Step& step : steps) {
        step.gesture();
        EXPECT_EQ(qRound(m_view.Mapping().zoom * 100), step.percent);
        EXPECT_EQ(m_view.ClientToPage(client), QPoint(300, 200)) << step.percent;
    }
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolZoom);
    EXPECT_EQ(m_view.Tool().Cursor({300, 200}), kCursorZoom);
    EXPECT_TRUE(m_doc.m_shapes.empty());
}

TEST_F(EditingToolsTest, SelectionMovesAndResizesOneStepPerDrag)
{
    Command(Cmd::kToolRectangle);
    Drag({200, 200}, {300, 260});
    CShape* shape = Top();
    m_doc.SetModified(false);
    const size_t steps = m_doc.m_undoList.size();

    // Released where it was pressed: nothing recorded, nothing modified.
    Drag({225, 200}, {225, 200});
    EXPECT_EQ(m_doc.m_undoList.size(), steps);
    EXPECT_FALSE(m_doc.m_modified);

    struct Case {
        QPoint from, to;
        ShapeRect frame;
    };
    const Case cases[] = {
        {{225, 200}, {255, 220}, {230, 220, 100, 60}}, // the outline, between two handles
        {{330, 280}, {360, 300}, {230, 220, 130, 80}}, // the bottom-right handle
        {{230, 220}, {400, 350}, {400, 350, -40, -50}}, // the top-left handle past the other corner
    };
    for (const Case& c : cases) {
        Drag(c.from, c.to);
        EXPECT_EQ(Frame(*shape), c.frame) << c.from.x();
        EXPECT_NE(dynamic_cast<CMoveCommand*>(m_doc.m_undoList.front().get()), nullptr);
    }
    EXPECT_EQ(m_doc.m_undoList.size(), steps + 3);
    for (int i = 0; i < 3; ++i)
        m_view.Undo();
    EXPECT_EQ(Frame(*shape), (ShapeRect{200, 200, 100, 60}));

    // The cursor shows what a press would grab.
    struct Over {
        QPoint page;
        int cursor;
    };
    const Over overs[] = {{{225, 200}, kCursorSizeAll}, {{250, 230}, kCursorArrow}, // inside is not the shape {{300, 260}, kCursorSizeNWSE}, {{250, 260}, kCursorSizeNS},
                          {{300, 200}, kCursorSizeNESW}, {{600, 600}, kCursorArrow}};
    for (const Over& over : overs)
        EXPECT_EQ(m_view.Tool().Cursor(over.page), over.cursor) << over.page.x() << "," << over.page.y();

    // A press on nothing, or outside the page, deselects.
    Click({600, 600});
    EXPECT_FALSE(shape->selected);
    m_doc.SelectOnly(shape);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(shape->selected);

    // A drag cut short (the button came up over another window) records nothing.
    const size_t before = m_doc.m_undoList.size();
    Press({225, 200});
    DragTo({240, 210});
    Hover({250, 220});
    Release({250, 220});
    EXPECT_EQ(m_doc.m_undoList.size(), before);
    EXPECT_EQ(Frame(*shape), (ShapeRect{215, 210, 100, 60})) << "it stays where the drag left it";
}

TEST_F(EditingToolsTest, RightClickSelectsAndOpensTheContextMenu)
{
    Command(Cmd::kToolEllipse);
    Drag({200, 200}, {300, 300});
    Click({700, 700}); // deselect
    ASSERT_FALSE(State(Cmd::kProperties).enabled);
    Press({200, 250}, Qt::RightButton); // on the outline
    EXPECT_TRUE(Top()->selected);
    EXPECT_EQ(m_view.CurrentGesture().activeShape, nullptr) << "a right click grabs nothing";
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, Client({200, 250}), Port()->mapToGlobal(Client({200, 250})));
    QCoreApplication::sendEvent(Port(), &menuEvent);
    Release({200, 250}, Qt::RightButton);
    auto* menu = m_view.findChild<QMenu*>(u"shapeMenu"_s, Qt::FindChildrenRecursively);
    if (!menu)
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"shapeMenu"_s)
                menu = qobject_cast<QMenu*>(widget);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->defaultAction(), m_commands.Action(Cmd::kProperties));
    EXPECT_TRUE(m_commands.Action(Cmd::kProperties)->isEnabled());
    EXPECT_TRUE(m_commands.Action(Cmd::kDelete)->isEnabled());
    menu->close();

    // Other tools have no context menu.
    Command(Cmd::kToolZoom);
    QCoreApplication::sendEvent(Port(), &menuEvent);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(EditingToolsTest, UndoAndRedoWalkTheCreationsAndDeletions)
{
    Command(Cmd::kToolRectangle);
    Click({200, 200});
    CShape* rectangle = Top();
    Command(Cmd::kEditUndo);
    EXPECT_TRUE(m_doc.m_shapes.empty());
    EXPECT_TRUE(State(Cmd::kEditRedo).enabled);
    Command(Cmd::kEditRedo);
    EXPECT_EQ(Top(), rectangle);
    EXPECT_TRUE(rectangle->selected);

    Command(Cmd::kEditUndo);
    Command(Cmd::kToolEllipse);
    Click({250, 250});
    EXPECT_FALSE(State(Cmd::kEditRedo).enabled) << "a new change drops the undone one";
    CShape* ellipse = Top();

    // The lower of two overlapping shapes, deleted and brought back, comes back on top.
    Command(Cmd::kToolRectangle);
    Click({220, 220});
    m_doc.SelectOnly(ellipse);
    Command(Cmd::kDelete);
    EXPECT_EQ(m_doc.m_shapes.size(), 1u);
    EXPECT_FALSE(State(Cmd::kDelete).enabled);
    Command(Cmd::kEditUndo);
    EXPECT_EQ(Top(), ellipse);
    EXPECT_TRUE(ellipse->selected);

    // A scale goes only when the user says so.
    CShape* scale = PutScale();
    m_doc.SelectOnly(scale);
    m_prompts.AnswerTaskDialog(kIdNo);
    Command(Cmd::kDelete);
    EXPECT_EQ(m_doc.m_scale, scale);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_TRUE(m_prompts.askedDialogs[0].mainInstruction.contains(static_cast<CScale*>(scale)->objectiveLabel));
    m_prompts.AnswerTaskDialog(kIdYes);
    Command(Cmd::kDelete);
    m_doc.RefreshMeasurements();
    EXPECT_EQ(m_doc.m_scale, nullptr);
}

TEST_F(EditingToolsTest, PropertiesRecordAConfirmedEditOnly)
{
    Command(Cmd::kToolRectangle);
    Click({200, 200});
    CShape* shape = Top();
    const size_t steps = m_doc.m_undoList.size();

    QTest::keyClick(&m_view, Qt::Key_Return); // cancelled
    EXPECT_EQ(m_doc.m_undoList.size(), steps);
    m_editor.edit = [](CShape& edited) {
        edited.color = 0x123456;
        return true;
    };
    DoubleClick({225, 200});
    EXPECT_EQ(m_editor.editedKinds, (std::vector<int>{kKindRectangle, kKindRectangle}));
    EXPECT_EQ(shape->color, 0x123456);
    ASSERT_EQ(m_doc.m_undoList.size(), steps + 1);
    Command(Cmd::kEditUndo);
    EXPECT_EQ(shape->color, 0);

    // A new text box opens its sheet at once; the edit is its own step.
    m_editor.edit = [](CShape& edited) {
        edited.text = u"Noyau"_s;
        return true;
    };
    Command(Cmd::kToolText);
    Click({400, 400});
    EXPECT_EQ(Top()->kind, kKindComment);
    EXPECT_EQ(Top()->text, u"Noyau"_s);
    Command(Cmd::kEditUndo);
    EXPECT_EQ(Top()->text, UiString(Str::NewTextBox));

    // Counters have none.
    Command(Cmd::kToolCounters);
    Click({500, 500});
    QTest::keyClick(&m_view, Qt::Key_Escape);
    m_prompts.askedDialogs.clear();
    Command(Cmd::kProperties);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, UiString(Str::NoProperties));
}

// The default font goes into the next text box, never into the existing ones.
TEST_F(EditingToolsTest, DefaultFontServesOnlyTheNextShapes)
{
    Command(Cmd::kToolText);
    Click({100, 100});
    CShape* existing = Top();
    ASSERT_TRUE(State(Cmd::kDefaultFont).enabled);
    m_editor.newFont = DefaultFont{u"Courier"_s, 12, true, false, true, 0x0000FF};
    const size_t steps = m_doc.m_undoList.size();
    Command(Cmd::kDefaultFont);
    EXPECT_EQ(m_editor.shownFont.name, u"Verdana"_s);
    EXPECT_EQ(m_editor.shownFont.size, 18);
    EXPECT_EQ(m_doc.m_undoList.size(), steps);
    EXPECT_EQ(existing->fontName, u"Verdana"_s);
    m_editor.newFont.reset();
    Command(Cmd::kDefaultFont); // cancelled: the defaults stay
    Command(Cmd::kToolText);
    Click({300, 300});
    const CShape* next = Top();
    EXPECT_EQ(next->fontName, u"Courier"_s);
    EXPECT_EQ(next->fontSize, 12);
    EXPECT_EQ(std::tuple(next->bold, next->italic, next->underline), std::tuple(1, 0, 1));
    EXPECT_EQ(next->color, 0x0000FF);
}

TEST_F(EditingToolsTest, RecentScaleItemsPutACopyAndShowWhichMatches)
{
    auto stored = std::make_unique<CScale>();
    stored->objective = 10;
    stored->size = 100;
    stored->SetPoints({100, 100}, {300, 100});
    stored->UpdateObjectiveLabel();
    g_recentScales->Insert(std::move(stored));

    EXPECT_TRUE(State(Cmd::kRecentScaleFirst).enabled);
    EXPECT_FALSE(State(Cmd::kRecentScaleFirst).checked);
    EXPECT_FALSE(State(Cmd::kRecentScaleFirst + 1).enabled);
    Command(Cmd::kToolCounters);
    Command(Cmd::kRecentScaleFirst);
    EXPECT_TRUE(m_prompts.askedDialogs.empty()) << "no scale to replace";
    ASSERT_TRUE(m_doc.m_scale);
    EXPECT_EQ(m_doc.m_scale->objective, 10);
    EXPECT_EQ(m_view.ToolCommand(), Cmd::kToolSelect);
    EXPECT_TRUE(State(Cmd::kRecentScaleFirst).checked);
    EXPECT_TRUE(State(Cmd::kRecentScaleFirst).radio);

    CScale* first = m_doc.m_scale;
    m_prompts.AnswerTaskDialog(kIdYes);
    const size_t steps = m_doc.m_undoList.size();
    Command(Cmd::kRecentScaleFirst);
    EXPECT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_NE(m_doc.m_scale, first);
    EXPECT_EQ(m_doc.m_undoList.size(), steps + 1);
    Command(Cmd::kEditUndo);
    EXPECT_EQ(m_doc.m_scale, first);
}

TEST_F(EditingToolsTest, ToolCommandsAreCheckedByTheCurrentTool)
{
    // With a scale present the measuring tools are accepted, and the new scale tool asks its
    // question.
    PutScale();
    // Relies on the tool commands having consecutive numbers from the first to the last.
    for (int tool = Cmd::kToolSelect; tool <= Cmd::kToolZoom; ++tool) {
        // The answer is queued just for this tool; without it the question would be declined and
        // the selection tool would be current instead.
        if (tool == Cmd::kToolNewScale)
            m_prompts.AnswerTaskDialog(kIdYes);
        Command(tool);
        // The current tool is added to the fixed three, so that both the checked and the unchecked
        // state are seen.
        for (const int other : {Cmd::kToolSelect, Cmd::kToolArea, Cmd::kToolZoom, tool}) {
            const CmdUI ui = State(other);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.checked, other == tool) << tool << " " << other;
        }
    }
    m_view.Reset();
    // With the view reset even the selection tool is unavailable.
    EXPECT_FALSE(State(Cmd::kToolSelect).enabled);
}

} // namespace

namespace {

// A drag repaints only where the shape was and went: what the window shows then must
// be what a full repaint draws, with no trace left of the shape's earlier places.
TEST_F(EditingToolsTest, ADragRepaintsAllItChanged)
{
    ToolDefaults defaults;
    defaults.lineWidth = 8;
    m_view.SetDefaults(defaults);
    Command(Cmd::kToolArrow);
    Drag({200, 200}, {320, 260});
    PaintCounter counter;
    Port()->installEventFilter(&counter);
    Press({230, 215}); // on the line
    for (int step = 1; step <= 12; ++step) {
        const int before = counter.paints;
        DragTo({230 + 9 * step, 215 + 5 * step});
        ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }));
    }
    Port()->removeEventFilter(&counter);
    const QRect port(Port()->mapTo(&m_view, QPoint(0, 0)), Port()->size());
    const QImage shown = m_view.screen()->grabWindow(m_view.winId()).toImage().copy(port).convertToFormat(QImage::Format_RGB32);
    const QImage full = Port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), full.size());
    EXPECT_TRUE(shown == full);
    Release({338, 275});
}

// The recent scales' commands: Import with a page, Export and Manage with a list; the
// pickers start in the scales' own folder and remember it.
TEST_F(EditingToolsTest, RecentScalesCommandsImportExportAndManage)
{
    auto enabled = [this](int id) { return m_commands.Query(id).enabled; };
    EXPECT_TRUE(enabled(Cmd::kImportScales));
    EXPECT_FALSE(enabled(Cmd::kExportScales));
    EXPECT_FALSE(enabled(Cmd::kManageScales));

    const QString file = m_dir.filePath(u"mine.xml"_s);
    {
        // The inner block closes the file, so its content is on disk before the import reads it.
        QFile scales(file);
        ASSERT_TRUE(scales.open(QIODevice::WriteOnly));
        // The micro sign is written as the single Latin-1 byte B5 and the file declares no
        // encoding, so the import has to cope with a byte that is not valid UTF-8.
        scales.write("<Zelvio><scale><objective>40</objective><size>10</size><unit>\xB5m</unit>"
                     "<rect>150,400,50,0</rect></scale></Zelvio>");
    }
    m_prompts.AnswerFileDialog(file);
    ASSERT_TRUE(m_commands.Execute(Cmd::kImportScales));
    ASSERT_EQ(g_recentScales->scales.size(), 1u);
    // The folder of the picked file is remembered, and the export picker below must start in it.
    EXPECT_EQ(g_album->scalesFolder, m_dir.path());
    EXPECT_TRUE(enabled(Cmd::kExportScales));

    m_prompts.AnswerFileDialog(m_dir.filePath(u"copy"_s));
    ASSERT_TRUE(m_commands.Execute(Cmd::kExportScales));
    EXPECT_EQ(m_prompts.askedPickers.back().directory, m_dir.path());
    // The name was given without an extension and ".xml" was added to it.
    EXPECT_TRUE(TestSupport::ReadAll(m_dir.filePath(u"copy.xml"_s)).contains("<objective>40</objective>"));

    ASSERT_TRUE(m_commands.Execute(Cmd::kManageScales));
    EXPECT_EQ(m_editor.managed, 1);
    // The album is global, so the folder must not carry over into other tests.
    g_album->scalesFolder.clear();
}

} // namespace
