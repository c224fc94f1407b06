/*
 * Drives a document through creations, deletions, moves, edits, scale swaps and image corrections,
 * then walks its history back and forth. Most tests first give a shape or image to the document,
 * then pass a command built on the raw pointer to ExecuteAndRecord, or to Record when the change
 * has already been made by hand. Undone objects stay owned by the document, so the same pointers
 * can be compared after every step. The last test uses a ChangeLog to compare the flags announced
 * for each step with the exact set expected.
 */
#include "DocTesting.h"
#include "document/BitmapEffectsCommand.h"
#include "document/CCreateCommand.h"
#include "document/CDeleteCommand.h"
#include "document/CEditCommand.h"
#include "document/CMoveCommand.h"
#include "document/ReplaceCommand.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"

#include <functional>
#include <gtest/gtest.h>

using namespace DocTesting;
using namespace Qt::StringLiterals;

namespace {

// A shape made by a drawing tool: taken into the document, then created by a command.
template <typename Shape>
Shape* Create(CDoc& doc, QPoint start, QPoint end)
{
    auto made = std::make_unique<Shape>();
    made->SetPoints(start, end);
    made->completed = 1;
    // The document owns the shape from here on, also while its creation is undone, so the returned
    // pointer stays valid for comparisons with the lists.
    auto* shape = static_cast<Shape*>(doc.AdoptShape(std::move(made)));
    doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(shape));
    return shape;
}

// Only adopts the scale; the caller puts it on the page with a command. A length of 100 with size
// 10 makes each pixel worth 0.1.
CScale* MakeScale(CDoc& doc, int length, double size)
{
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({0, 0}, {length, 0});
    scale->size = size;
    scale->completed = 1;
    return static_cast<CScale*>(doc.AdoptShape(std::move(scale)));
}

TEST(CDocUndo, UndoAndRedoOfACreationWalkTheHistory)
{
    CDoc doc;
    ChangeLog log(doc);
    CEllipse* first = Create<CEllipse>(doc, {0, 0}, {50, 50});
    CRectangle* rect = Create<CRectangle>(doc, {10, 10}, {60, 60});
    EXPECT_TRUE(rect->selected);
    EXPECT_FALSE(first->selected);
    EXPECT_TRUE(doc.m_modified);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    // Reset the flag and the log, so that what follows can only come from the undo itself.
    doc.m_modified = false;
    log.Clear();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(PageIndex(doc, rect), -1);
    EXPECT_TRUE(doc.CanRedo());
    EXPECT_TRUE(doc.m_modified);
    EXPECT_EQ(log.announcements, 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.m_shapes.empty());
    EXPECT_FALSE(doc.CanUndo());
    // Undone shapes move to m_removedShapes instead of being destroyed, since the redo commands
    // still point at them.
    EXPECT_EQ(doc.m_removedShapes.size(), 2u);

    // Redos come back in the order they were made, each selected and on top.
    first->selected = 0;
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(PageIndex(doc, first), 0);
    EXPECT_EQ(PageIndex(doc, rect), 1);
    EXPECT_TRUE(rect->selected);
    EXPECT_FALSE(first->selected);
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_TRUE(doc.m_removedShapes.empty());

    // Empty lists: nothing changes, nothing is announced.
    log.Clear();
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(log.announcements, 0);
    EXPECT_EQ(doc.m_shapes.size(), 2u);
}

TEST(CDocUndo, ANewChangeAfterAnUndoDropsTheRedoList)
{
    CDoc doc;
    CRectangle* rect = Create<CRectangle>(doc, {10, 10}, {60, 60});
    doc.Undo();
    CEllipse* ellipse = Create<CEllipse>(doc, {0, 0}, {50, 50});
    EXPECT_FALSE(doc.CanRedo());
    // The first command is gone for good: only the ellipse's creation is left in the history.
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(PageIndex(doc, rect), -1);
    EXPECT_EQ(PageIndex(doc, ellipse), 0);
    // The rectangle stays kept until the document is cleared.
    ASSERT_EQ(doc.m_removedShapes.size(), 1u);
    EXPECT_EQ(doc.m_removedShapes[0].get(), rect);
}

TEST(CDocUndo, UndoingADeletionBringsTheShapeBackSelectedOnTop)
{
    CDoc doc;
    CRectangle* lower = Put<CRectangle>(doc, {10, 10}, {60, 60});
    CRectangle* upper = Put<CRectangle>(doc, {30, 30}, {80, 80});
    upper->selected = 1;
    doc.ExecuteAndRecord(std::make_unique<CDeleteCommand>(lower));
    EXPECT_EQ(PageIndex(doc, lower), -1);
    // (10, 30) lies on the left edge of the lower rectangle and outside the upper one, which
    // starts at x = 30, so a hit here could only be the deleted shape.
    EXPECT_EQ(doc.HitTest({10, 30}).shape, nullptr);

    doc.Undo();
    // Index 1 puts it above the upper rectangle, although it was beneath it before the deletion.
    EXPECT_EQ(PageIndex(doc, lower), 1);
    EXPECT_TRUE(lower->selected);
    EXPECT_FALSE(upper->selected);
    doc.Redo();
    EXPECT_EQ(PageIndex(doc, lower), -1);
    EXPECT_EQ(doc.m_shapes.size(), 1u);
}

TEST(CDocUndo, MovesAndEditsAreRecordedAfterTheChangeAndReplayedFromTheirStates)
{
    CDoc doc;
    CRectangle* rect = Put<CRectangle>(doc, {10, 10}, {60, 60});
    CRectangle* other = Put<CRectangle>(doc, {100, 100}, {110, 110});

    // The selection tool has already dragged the shape by its handle 7.
    rect->MoveHandle(7, {90, 70});
    // Record stores the command without running it. Were the offset of (30, 20) applied a second
    // time, the end would land on (120, 90).
    doc.Record(std::make_unique<CMoveCommand>(rect, 7, QPoint(60, 60), QPoint(90, 70)));
    EXPECT_EQ(rect->End(), QPoint(90, 70));
    EXPECT_TRUE(doc.m_modified);
    // Selecting another shape first shows that undo moves the selection to the shape it changes.
    other->selected = 1;
    doc.Undo();
    EXPECT_EQ(rect->End(), QPoint(60, 60));
    EXPECT_EQ(rect->Start(), QPoint(10, 10));
    EXPECT_TRUE(rect->selected);
    EXPECT_FALSE(other->selected);
    doc.Redo();
    EXPECT_EQ(rect->End(), QPoint(90, 70));

    // A text with a bar survives both ways; OK without a change is still a step.
    auto box = std::make_unique<CComment>();
    box->text = QStringLiteral("Zone A|B");
    // Take the pointer before the move below, which leaves box null.
    CComment* comment = box.get();
    doc.AddShape(std::move(box));
    // The old state must be captured before the text changes, as the edit command swaps between
    // the two states it is given.
    const QString before = comment->GetState();
    comment->text = QStringLiteral("Zone C");
    doc.Record(std::make_unique<CEditCommand>(comment, before, comment->GetState()));
    doc.Undo();
    EXPECT_EQ(comment->text, QStringLiteral("Zone A|B"));
    doc.Redo();
    EXPECT_EQ(comment->text, QStringLiteral("Zone C"));

    doc.m_modified = false;
    // With the flag down and the undo list empty, the checks below can only be satisfied by the
    // edit whose two states are equal.
    doc.ClearCommands(CDoc::kUndoList);
    const QString same = comment->GetState();
    doc.Record(std::make_unique<CEditCommand>(comment, same, same));
    EXPECT_TRUE(doc.m_modified);
    EXPECT_TRUE(doc.CanUndo());
}

TEST(CDocUndo, EditingTheScaleRefreshesTheRulers)
{
    // The labels are compared as literal text, so the language is set before any of them is built.
    InterfaceLanguage english(true);
    CDoc doc;
    CScale* scale = MakeScale(doc, 100, 10);
    doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(scale));
    CRuler* ruler = Put<CRuler>(doc, {0, 50}, {30, 90});
    // The ruler spans 30 across and 40 down, hence 50 pixels; at 10 per 100 pixels that reads 5.
    EXPECT_EQ(ruler->text, QStringLiteral("5 µm"));

    const QString before = scale->GetState();
    scale->size = 20;
    scale->UpdateLabel();
    doc.Record(std::make_unique<CEditCommand>(scale, before, scale->GetState()));
    // Recording alone does not run the command, so the test refreshes the rulers itself. Undo and
    // redo below must do it without this call.
    doc.RefreshMeasurements();
    EXPECT_EQ(ruler->text, QStringLiteral("10 µm"));
    doc.Undo();
    EXPECT_EQ(ruler->text, QStringLiteral("5 µm"));
    doc.Redo();
    EXPECT_EQ(ruler->text, QStringLiteral("10 µm"));
}

TEST(CDocUndo, ReplacingTheScaleSwapsTheDocumentsScale)
{
    InterfaceLanguage english(true);
    CDoc doc;
    CScale* old = MakeScale(doc, 100, 10);
    doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(old));
    CRuler* ruler = Put<CRuler>(doc, {0, 50}, {30, 90});
    // The same size over half the length doubles the value of a pixel to 0.2, so the 50-pixel
    // ruler goes from 5 to 10.
    CScale* replacement = MakeScale(doc, 50, 10);
    doc.ExecuteAndRecord(std::make_unique<ReplaceCommand>(old, replacement));
    EXPECT_EQ(doc.m_scale, replacement);
    EXPECT_EQ(PageIndex(doc, old), -1);
    // The old scale left index 0 to the ruler, and the replacement went on top of it.
    EXPECT_EQ(PageIndex(doc, replacement), 1);
    EXPECT_TRUE(replacement->selected);
    EXPECT_EQ(ruler->text, QStringLiteral("10 µm"));

    doc.Undo();
    EXPECT_EQ(doc.m_scale, old);
    EXPECT_EQ(PageIndex(doc, replacement), -1);
    EXPECT_EQ(PageIndex(doc, old), 1); // back on top, not at its former place
    EXPECT_TRUE(old->selected);
    EXPECT_EQ(ruler->text, QStringLiteral("5 µm"));
    doc.Redo();
    EXPECT_EQ(doc.m_scale, replacement);

    // Deleting the scale and undoing it keeps every object exactly once.
    doc.ExecuteAndRecord(std::make_unique<CDeleteCommand>(replacement));
    // Without a scale there is nothing to convert pixels with, and the ruler shows a question
    // mark.
    EXPECT_EQ(ruler->text, QStringLiteral("?"));
    doc.Undo();
    EXPECT_EQ(doc.m_scale, replacement);
    // The three are the two scales and the ruler. An object listed both on the page and among the
    // removed ones would make the sum 4.
    EXPECT_EQ(doc.m_shapes.size() + doc.m_removedShapes.size(), 3u);
}

TEST(CDocUndo, ImageVersionsComeAndGoWithTheirCommands)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(20, 10, 0x000000FF)));
    CMyImage* opened = doc.CurrentImage();
    doc.m_modified = false;

    CMyImage* corrected = doc.AdoptImage(MakeImage(20, 10, 0x0000FF00));
    doc.ExecuteAndRecord(std::make_unique<BitmapEffectsCommand>(corrected));
    EXPECT_EQ(doc.CurrentImage(), corrected);
    EXPECT_EQ(doc.BaseImage(), opened);
    doc.Undo();
    EXPECT_EQ(doc.CurrentImage(), opened);
    // The undone version is kept here, so that redo can bring back the very same image object.
    EXPECT_EQ(doc.m_undoneImages.size(), 1u);
    doc.Redo();
    EXPECT_EQ(doc.CurrentImage(), corrected);
    EXPECT_TRUE(doc.m_undoneImages.empty());

    // Back at the state just after opening, the document still counts as modified.
    doc.Undo();
    // Opening the image with PushImage left no step behind; the correction was the only one.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.m_modified);
}

TEST(CDocUndo, UndoingACounterLowersItsGroupAtOnce)
{
    CDoc doc;
    auto dot = std::make_unique<CCounter>();
    dot->SetColorIndex(2);
    dot->CenterOn({40, 40});
    CShape* counter = doc.AdoptShape(std::move(dot));
    doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(counter));
    // The colour index selects the slot that is counted; the total runs over the groups.
    EXPECT_EQ(doc.m_counterCounts[2], 1);
    EXPECT_EQ(doc.m_counterTotal, 1);
    doc.Undo();
    // The counts follow the page, not the lifetime of the shape, which is still held for a redo.
    EXPECT_EQ(doc.m_counterCounts[2], 0);
    EXPECT_EQ(doc.m_counterTotal, 0);
}

} // namespace

// Listeners hear each change once, naming everything it touched and nothing else.
TEST(CDocEvents, EachChangeIsAnnouncedOnceWithWhatItTouched)
{
    using C = DocChange;
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(40, 30)));
    CRectangle* rect = Create<CRectangle>(doc, {110, 110}, {150, 150});
    // Adopted before the log starts listening, so that only the command itself is heard in the
    // "correction" step.
    CMyImage* corrected = doc.AdoptImage(MakeImage(40, 30, 0x00ffffff));
    // Starting unmodified makes the first step raise the flag. Modified is announced only when the
    // flag flips, so later steps leave it out until "saved" lowers it.
    doc.SetModified(false);

    ChangeLog log(doc);
    const DocChanges edit = C::Shapes | C::Selection | C::Measurements | C::History | C::Modified;
    const struct Step {
        const char* name;
        std::function<void()> change;
        DocChanges expected;
    } steps[] = {
        {"create", [&] { Create<CEllipse>(doc, {100, 100}, {120, 120}); }, edit},
        {"undo", [&] { doc.Undo(); }, C::Shapes | C::Selection | C::Measurements | C::History},
        {"redo", [&] { doc.Redo(); }, edit & ~DocChanges(C::Modified)},
        {"move", [&] { doc.ExecuteAndRecord(std::make_unique<CMoveCommand>(rect, 8, QPoint(0, 0), QPoint(5, 5))); },
         edit & ~DocChanges(C::Modified)},
        {"edit", [&] { doc.ExecuteAndRecord(std::make_unique<CEditCommand>(rect, rect->GetState(), rect->GetState())); },
         edit & ~DocChanges(C::Modified)},
        {"delete", [&] { doc.ExecuteAndRecord(std::make_unique<CDeleteCommand>(rect)); },
         C::Shapes | C::Selection | C::Measurements | C::History},
        {"undo delete", [&] { doc.Undo(); }, C::Shapes | C::Selection | C::Measurements | C::History},
        {"correction", [&] { doc.ExecuteAndRecord(std::make_unique<BitmapEffectsCommand>(corrected)); },
         C::Image | C::History},
        {"saved", [&] { doc.SetModified(false); }, C::Modified},
        {"named", [&] { doc.SetPath(u"/tmp/slide.zelv"_s); }, C::Path},
        {"deselect", [&] { doc.DeselectAll(); }, C::Selection},
        {"clear", [&] { doc.Clear(); }, kAllDocChanges},
    };
    // The steps share one document and depend on their order: "redo" needs the preceding undo,
    // "undo delete" the deletion, and "deselect" the selection that the undone deletion restored.
    for (const Step& step : steps) {
        log.Clear();
        step.change();
        EXPECT_EQ(log.announcements, 1) << step.name;
        EXPECT_EQ(log.all, step.expected) << step.name << " announced " << log.all.toInt();
    }

    // Several steps held in one scope make one announcement.
    log.Clear();
    {
        // Changes are gathered while the scope lives and announced when it ends with the block,
        // which is why the count is still 0 inside.
        const CDoc::ChangeScope scope(doc);
        ASSERT_TRUE(doc.PushImage(MakeImage(20, 20)));
        doc.MarkLoaded(true);
        EXPECT_EQ(log.announcements, 0);
    }
    EXPECT_EQ(log.announcements, 1);
    // History is absent, as loading an image records no step.
    EXPECT_EQ(log.all, C::Image | C::Path | C::Modified);
}
