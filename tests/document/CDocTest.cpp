#include "DocTesting.h"
#include "document/CCreateCommand.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"

#include <gtest/gtest.h>

using namespace DocTesting;

namespace {

// The scale is start-to-end pixels divided by size: 100 pixels and size 10 give 10 pixels per
// unit. The returned pointer stays valid because the document takes over the object.
CScale* PutScale(CDoc& doc, QPoint start, QPoint end, double size, const QString& unit = QStringLiteral("µm"))
{
    auto scale = std::make_unique<CScale>();
    scale->SetPoints(start, end);
    scale->size = size;
    scale->unit = unit;
    scale->UpdateLabel();
    CScale* raw = scale.get();
    EXPECT_TRUE(doc.AddShape(std::move(scale)));
    return raw;
}

TEST(CDoc, ClearLeavesAnEmptyUntitledDocumentInEitherLanguage)
{
    for (bool english : {false, true}) {
        InterfaceLanguage language(english);
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(MakeImage(4, 4)));
        // A second version is pushed and then popped, so the list of undone images has an entry to
        // clear as well.
        ASSERT_TRUE(doc.PushImage(MakeImage(4, 4)));
        doc.PopImage(doc.CurrentImage());
        CRectangle* kept = Put<CRectangle>(doc, {0, 0}, {10, 10});
        // The adopted shape belongs to the document before the command puts it on the page; the
        // command itself holds only a pointer.
        doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(doc.AdoptShape(std::make_unique<CEllipse>())));
        doc.RemoveShape(kept);
        // Recording a plain command and undoing it is meant to fill the redo list while the
        // creation stays in the undo list, so Clear has both to empty.
        doc.Record(std::make_unique<CCommand>());
        doc.Undo();
        doc.SetPath(QStringLiteral("/tmp/slide.zelv"));
        doc.m_empty = false;

        doc.Clear();
        const char* untitled = english ? "Untitled" : "Sans titre";
        EXPECT_EQ(doc.m_title, QString::fromUtf8(untitled));
        EXPECT_EQ(doc.m_fileName, QString::fromUtf8(untitled));
        EXPECT_TRUE(doc.m_path.isEmpty());
        // The same value that SetPath gives for an extension it does not know.
        EXPECT_EQ(doc.m_kind, -1);
        EXPECT_EQ(doc.m_width, 0);
        EXPECT_EQ(doc.m_height, 0);
        EXPECT_TRUE(doc.m_empty);
        EXPECT_FALSE(doc.m_modified);
        EXPECT_TRUE(doc.m_images.empty() && doc.m_undoneImages.empty());
        EXPECT_TRUE(doc.m_shapes.empty() && doc.m_removedShapes.empty());
        EXPECT_TRUE(doc.m_undoList.empty() && doc.m_redoList.empty());
        EXPECT_EQ(doc.m_scale, nullptr);
        EXPECT_EQ(doc.CurrentImage(), nullptr);
        EXPECT_EQ(doc.BaseImage(), nullptr);
    }
}

TEST(CDoc, PageFollowsTheCurrentImageVersion)
{
    CDoc doc;
    // Attached before the first push, so the count at the end covers every image change.
    ChangeLog log(doc);
    ASSERT_TRUE(doc.PushImage(MakeImage(640, 480)));
    EXPECT_EQ(doc.m_width, 840);
    EXPECT_EQ(doc.m_height, 780);
    CMyImage* base = doc.CurrentImage();

    // A top-down version counts its rows, not its signed height.
    auto topDown = std::make_unique<CMyImage>();
    ASSERT_TRUE(topDown->Create(30, -20, 8));
    // Adopting makes the document the owner without showing the image; only the push makes it
    // current.
    CMyImage* corrected = doc.AdoptImage(std::move(topDown));
    ASSERT_TRUE(doc.PushImage(corrected));
    EXPECT_EQ(doc.CurrentImage(), corrected);
    EXPECT_EQ(doc.BaseImage(), base);
    // The page shrinks with the version on top: 30 + 200 wide, and 20 + 300 high from a header
    // height of -20.
    EXPECT_EQ(doc.m_width, 230);
    EXPECT_EQ(doc.m_height, 320);

    doc.PopImage(corrected);
    EXPECT_EQ(doc.CurrentImage(), base);
    EXPECT_EQ(doc.m_width, 840);
    ASSERT_EQ(doc.m_undoneImages.size(), 1u);
    doc.PopImage(corrected); // already undone: still kept once
    EXPECT_EQ(doc.m_undoneImages.size(), 1u);
    doc.PopImage(base);
    EXPECT_EQ(doc.CurrentImage(), nullptr);
    EXPECT_EQ(doc.m_width, 0);
    EXPECT_EQ(doc.m_height, 0);
    // Two pushes and three calls to PopImage, the repeated one included, add up to five. No other
    // kind of change may be announced.
    EXPECT_EQ(log.Count(DocChange::Image), 5);
    EXPECT_EQ(log.all, DocChanges(DocChange::Image));

    // Only images the document owns can be pushed.
    CMyImage stranger;
    // Accepting it would have the document hold a local variable that disappears at the end of the
    // test.
    EXPECT_FALSE(doc.PushImage(&stranger));
    EXPECT_EQ(doc.m_images.size(), 0u);
}

TEST(CDoc, ShapesMoveBetweenPageAndKeptListWithoutDuplicates)
{
    CDoc doc;
    CRectangle* a = Put<CRectangle>(doc, {0, 0}, {10, 10});
    CRectangle* b = Put<CRectangle>(doc, {20, 20}, {30, 30});
    doc.RemoveShape(a);
    // The second removal finds nothing on the page and must not put the shape in the kept list
    // twice.
    doc.RemoveShape(a);
    EXPECT_EQ(doc.m_shapes.size(), 1u);
    EXPECT_EQ(doc.m_removedShapes.size(), 1u);
    // The order goes from b alone to b, a. Adding b again then moves it up and gives a, b, still
    // two shapes.
    ASSERT_TRUE(doc.AddShape(a));
    EXPECT_EQ(PageIndex(doc, a), 1); // back on top
    ASSERT_TRUE(doc.AddShape(b));    // already on the page: only raised
    EXPECT_EQ(PageIndex(doc, b), 1);
    EXPECT_EQ(doc.m_shapes.size(), 2u);
    EXPECT_TRUE(doc.m_removedShapes.empty());

    CRectangle stranger;
    EXPECT_FALSE(doc.AddShape(&stranger));
    // Neither on the page nor kept by the document, so the call changes nothing; taking it in
    // would mean owning an object on the stack.
    doc.RemoveShape(&stranger);
    EXPECT_EQ(doc.m_shapes.size(), 2u);
    EXPECT_TRUE(doc.m_removedShapes.empty());
}

TEST(CDoc, HitTestTriesTheTopShapeFirstAndHandlesOfSelectedShapes)
{
    CDoc doc;
    CRectangle* lower = Put<CRectangle>(doc, {100, 100}, {200, 200});
    CRectangle* upper = Put<CRectangle>(doc, {150, 100}, {250, 200});
    CEllipse* ellipse = Put<CEllipse>(doc, {400, 400}, {500, 500});
    CCounter* counter = Put<CCounter>(doc, {300, 300}, {310, 310});
    // The upper rectangle is left unselected, so it can be hit only by its border, while the
    // others also offer handles.
    lower->selected = ellipse->selected = counter->selected = 1;

    struct Case {
        const char* what;
        QPoint point;
        CShape* shape;
        int handle;
    };
    // Handles are boxes around a point, 4 pixels each way, with the left and top edges included
    // and the right and bottom ones excluded: around 400 they cover 396 to 403. Value 8 stands for
    // the shape itself and -1 for no hit. A shape is tried completely, handles before outline,
    // before the one below it, so at 200,100 the border of the upper rectangle hides a handle of
    // the lower one. A counter answers 8 even on a handle, since it can be moved but not resized
    // there.
    const Case cases[] = {
        {"bottom borders overlapping: the upper wins", {175, 200}, upper, 8},
        {"handle 2 of the selected lower shape under the upper's border", {200, 100}, upper, 8},
        {"handle 0 of the selected lower shape", {100, 100}, lower, 0},
        {"handle box includes its left and top edges", {396, 396}, ellipse, 0},
        {"handle box inside", {403, 403}, ellipse, 0},
        {"handle box excludes its right edge", {404, 398}, nullptr, -1},
        {"handle box excludes its bottom edge", {398, 404}, nullptr, -1},
        {"middle handle before the outline under it", {450, 400}, ellipse, 1},
        {"handle 4 on the outline", {500, 450}, ellipse, 4},
        {"outline of the ellipse", {485, 485}, ellipse, 8},
        {"counter's corner handle moves the counter", {297, 297}, counter, 8},
        {"counter's body", {305, 305}, counter, 8},
        {"nothing there", {30, 30}, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShapeHit hit = doc.HitTest(c.point);
        EXPECT_EQ(hit.shape, c.shape);
        EXPECT_EQ(hit.handle, c.handle);
    }
    // Without the selection the handles are not tried.
    doc.DeselectAll();
    // The same point gave handle 0 while the shape was selected; now only its border answers.
    EXPECT_EQ(doc.HitTest({100, 100}).handle, 8);
    EXPECT_EQ(doc.HitTest({403, 403}).shape, nullptr);
}

TEST(CDoc, MeasurementsFollowTheFirstScale)
{
    InterfaceLanguage english(true);
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(1000, 500)));
    CRuler* ruler = Put<CRuler>(doc, {200, 200}, {203, 204});
    auto polygon = std::make_unique<CPolygon>();
    for (QPoint p : {QPoint(100, 100), QPoint(200, 100), QPoint(200, 150), QPoint(100, 150)})
        polygon->AppendPoint(p);
    CPolygon* area = polygon.get();
    ASSERT_TRUE(doc.AddShape(std::move(polygon)));
    // Without a scale a length has no unit to be shown in, but the share of the image can still be
    // worked out: 5000 of 500000 pixels.
    EXPECT_EQ(ruler->text, QStringLiteral("?"));
    EXPECT_EQ(area->text, QStringLiteral("? (1 %)"));

    CScale* scale = PutScale(doc, {0, 0}, {100, 0}, 10); // 10 pixels per µm
    EXPECT_EQ(doc.m_scale, scale);
    // Adding the scale updates shapes that were already on the page: 5 pixels at 10 per µm.
    EXPECT_EQ(ruler->text, QStringLiteral("0.5 µm"));
    EXPECT_EQ(area->text, QStringLiteral("50 µm² (1 %)"));

    // A later scale does not count; the first one does.
    CScale* second = PutScale(doc, {0, 0}, {1, 0}, 1, QStringLiteral("mm"));
    EXPECT_EQ(doc.m_scale, scale);
    EXPECT_EQ(ruler->text, QStringLiteral("0.5 µm"));

    scale->size = 0;
    // The size was changed behind the document's back, so the refresh has to be asked for. A size
    // of zero gives lengths and areas of 0, not an error or an infinite value.
    doc.RefreshMeasurements();
    EXPECT_EQ(ruler->text, QStringLiteral("0 µm"));
    EXPECT_EQ(area->text, QStringLiteral("0 µm² (1 %)"));

    doc.RemoveShape(scale);
    // The next scale on the page takes over at once: 1 pixel per mm turns the same 5 pixels into 5
    // mm.
    EXPECT_EQ(doc.m_scale, second);
    EXPECT_EQ(ruler->text, QStringLiteral("5 mm"));
    doc.RemoveShape(second);
    EXPECT_EQ(doc.m_scale, nullptr);
    EXPECT_EQ(ruler->text, QStringLiteral("?"));

    {
        InterfaceLanguage french(false);
        // The removed scale is still kept by the document, so it can return by pointer. Its size
        // is still 0 at this moment, hence the new size and the refresh that follow.
        ASSERT_TRUE(doc.AddShape(scale));
        scale->size = 10;
        doc.RefreshMeasurements();
        EXPECT_EQ(ruler->text, QStringLiteral("0,5 µm"));
    }
}

TEST(CDoc, CountersAreTalliedByGroup)
{
    CDoc doc;
    auto put = [&doc](int group) {
        auto counter = std::make_unique<CCounter>();
        counter->SetColorIndex(group);
        counter->CenterOn({50, 50});
        CCounter* raw = counter.get();
        doc.AddShape(std::move(counter));
        return raw;
    };
    put(0);
    put(0);
    CCounter* red = put(0);
    put(1);
    // Written straight to the field after the counter was added, so the tally is out of date until
    // the refresh below.
    put(4)->colorIndex = 7; // only a damaged file could give this
    doc.RefreshMeasurements();
    // Group 7 has no place in the five counts and is left out of the total too: three in group 0
    // and one in group 1 make 4, although five counters are on the page.
    const int expected[5] = {3, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.m_counterCounts[i], expected[i]) << "group " << i;
    EXPECT_EQ(doc.m_counterTotal, 4);

    doc.RemoveShape(red);
    // Removing a counter counts again without a separate refresh.
    EXPECT_EQ(doc.m_counterCounts[0], 2);
    EXPECT_EQ(doc.m_counterTotal, 3);
}

TEST(CDoc, SetPathTellsTheFileKindFromItsExtension)
{
    struct Case {
        const char* path;
        int kind;
        const char* fileName;
        const char* title;
    };
    // The kind is 1 for zelv, 0 for tvi and -1 for the rest, whatever the case of the letters.
    // Only the last extension is cut from the title, so x.tar.Zelv becomes x.tar, and a dot in a
    // folder's name is not taken for an extension.
    const Case cases[] = {
        {"/home/ana/Lames/Cellules.zelv", 1, "Cellules.zelv", "Cellules"},
        {"/home/ana/OLD.TVI", 0, "OLD.TVI", "OLD"},
        {"/home/ana/x.tar.Zelv", 1, "x.tar.Zelv", "x.tar"},
        {"/home/ana/photo.png", -1, "photo.png", "photo"},
        {"/home/ana.d/readme", -1, "readme", "readme"},
        {"/home/ana/é coupe.zelv", 1, "é coupe.zelv", "é coupe"},
    };
    // One document serves all the paths, so a kind or title left over from the previous one would
    // be seen.
    CDoc doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        doc.SetPath(QString::fromUtf8(c.path));
        EXPECT_EQ(doc.m_kind, c.kind);
        EXPECT_EQ(doc.m_path, QString::fromUtf8(c.path));
        EXPECT_EQ(doc.m_fileName, QString::fromUtf8(c.fileName));
        EXPECT_EQ(doc.m_title, QString::fromUtf8(c.title));
    }
}

} // namespace
