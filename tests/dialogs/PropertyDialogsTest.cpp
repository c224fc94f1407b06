#include "DialogTesting.h"

#include "app/SharedResources.h"

#include "dialogs/CColorComboBox.h"
#include "dialogs/CCommentPage.h"
#include "dialogs/CDefaultDialog.h"
#include "dialogs/CFontNameComboBox.h"
#include "dialogs/CFontSizeComboBox.h"
#include "dialogs/CLineDialog.h"
#include "dialogs/CMyPropertySheet.h"
#include "dialogs/CRulerPage.h"
#include "dialogs/CScalePage.h"
#include "dialogs/PropertyValues.h"
#include "dialogs/ShapeProperties.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CPolygon.h"
#include "shapes/CLine.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "scales/RecentScales.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DialogTesting;

namespace {

class PropertyDialogsTest : public DialogTest {};

// Needs no document, hence no fixture. The thickness mapping loses detail: widths up to 2 share
// index 0, which is written back as 1, and 5 or more share index 2, written back as 5.
TEST(PropertyValues, ThicknessAndTypedNumbersMapAsShown)
{
    const std::pair<int, int> thickness[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {40, 2}};
    for (auto [width, index] : thickness)
        EXPECT_EQ(ThicknessIndexOf(width), index) << width;
    EXPECT_EQ(LineWidthOf(0), 1);
    EXPECT_EQ(LineWidthOf(2), 5);

    // Comma and point both work as separator, and text after the number is ignored. No value comes
    // back when there is no number or when it overflows a double, as 1e999 does.
    const std::pair<QString, std::optional<double>> values[] = {
        {u"2,5"_s, 2.5}, {u"2.5"_s, 2.5}, {u" 10 "_s, 10.0}, {u"0,05 mm"_s, 0.05}, {u",5"_s, 0.5},
        {u"1e3"_s, 1000.0}, {u"abc"_s, std::nullopt}, {u""_s, std::nullopt}, {u"1e999"_s, std::nullopt},
    };
    for (const auto& [text, expected] : values)
        EXPECT_EQ(ParseScaleValue(text), expected) << text.toStdString();

    // Here 0 stands for "no number": the digits must come first, after spaces at most, and a
    // number too large for an int also gives 0.
    const std::pair<QString, int> objectives[] = {
        {u"40×"_s, 40}, {u"25"_s, 25}, {u" 7x"_s, 7}, {u"abc"_s, 0}, {u""_s, 0}, {u"×40"_s, 0},
        {u"99999999999"_s, 0},
    };
    for (const auto& [text, expected] : objectives)
        EXPECT_EQ(LeadingInteger(text), expected) << text.toStdString();
}

TEST_F(PropertyDialogsTest, ListsHoldTheNamedColoursFontsAndSizes)
{
    CColorComboBox colors;
    ASSERT_EQ(colors.count(), 39);
    EXPECT_EQ(colors.itemText(0), u"Noir"_s);
    EXPECT_EQ(colors.itemText(38), u"Lavande"_s);
    EXPECT_FALSE(colors.itemIcon(6).isNull());
    // Colours keep red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    colors.SelectColor(0x0000FF);
    EXPECT_EQ(colors.currentText(), u"Rouge"_s);
    EXPECT_EQ(colors.Color(), 0x0000FF);
    colors.SelectColor(0x123456); // not a named colour
    EXPECT_EQ(colors.Color(), -1);
    {
        // The list is built while English is in force, so its names come out in English.
        InterfaceLanguage english(true);
        EXPECT_EQ(CColorComboBox().itemText(21), u"Sea green"_s);
    }

    CFontNameComboBox fonts;
    ASSERT_GT(fonts.count(), 0);
    // Compares each name with the one before it, ignoring case; equal neighbours are allowed.
    for (int i = 1; i < fonts.count(); ++i)
        EXPECT_LE(fonts.itemText(i - 1).compare(fonts.itemText(i), Qt::CaseInsensitive), 0);
    const QString first = fonts.itemText(0);
    EXPECT_EQ(fonts.itemData(0, Qt::FontRole).value<QFont>().family(), first);
    // Selection ignores case, and Name gives the list's own spelling, not the one passed in.
    fonts.SelectName(first.toUpper());
    EXPECT_EQ(fonts.Name(), first);
    // An unknown family clears the choice instead of leaving the previous one selected.
    fonts.SelectName(u"No Such Family"_s);
    EXPECT_EQ(fonts.Name(), QString());

    CFontSizeComboBox sizes;
    ASSERT_EQ(sizes.count(), 16);
    EXPECT_EQ(sizes.itemText(15), u"72 pt"_s);
    sizes.SelectSize(36);
    EXPECT_EQ(sizes.Size(), 36);
    sizes.SelectSize(13);
    EXPECT_EQ(sizes.Size(), -1);
}

TEST_F(PropertyDialogsTest, LineDialogConfirmedUnchangedMakesWidthTwoThinAndUndoes)
{
    auto line = std::make_unique<CLine>();
    line->lineWidth = 2;
    line->color = 0x008000;
    line->AppendPoint({110, 110});
    line->AppendPoint({150, 130});
    CLine* shape = Put(std::move(line));
    m_doc.SetModified(false);

    PressInNextDialog(Qt::Key_Return, [](QDialog& dialog) {
        auto& lineDialog = static_cast<CLineDialog&>(dialog);
        EXPECT_EQ(lineDialog.ThicknessList()->currentText(), u"Fin"_s);
        EXPECT_EQ(lineDialog.ColorList()->currentText(), u"Vert"_s);
        EXPECT_FALSE(lineDialog.StyleList()->isVisibleTo(&dialog));
    });
    ASSERT_TRUE(CLineDialog::Edit(m_doc, *shape, nullptr));
    EXPECT_EQ(shape->lineWidth, 1);
    EXPECT_EQ(shape->color, 0x008000);
    EXPECT_TRUE(m_doc.m_modified);
    ASSERT_EQ(m_doc.m_undoList.size(), 1u);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(shape->lineWidth, 2);

    // Escape cancels: nothing changes, nothing is recorded.
    PressInNextDialog(Qt::Key_Escape);
    EXPECT_FALSE(CLineDialog::Edit(m_doc, *shape, nullptr));
    EXPECT_EQ(shape->lineWidth, 2);
    EXPECT_TRUE(m_doc.m_undoList.empty());
}

TEST_F(PropertyDialogsTest, LineDialogShowsTheStyleOfArrowsOnly)
{
    auto arrow = std::make_unique<CArrow>();
    arrow->SetPoints({110, 110}, {200, 150});
    arrow->lineWidth = 5;
    CArrow* shape = Put(std::move(arrow));
    {
        CLineDialog dialog(*shape);
        // This dialog is never shown, so isVisible would be false for its widgets; isVisibleTo
        // tells whether the list would appear along with the dialog.
        EXPECT_TRUE(dialog.StyleList()->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.StyleList()->currentText(), u"Flèche"_s);
        EXPECT_EQ(dialog.ThicknessList()->currentText(), u"Épais"_s);
        // Style 0 removes the head, thickness 1 is width 3 and colour 30 is 0xFF0000.
        dialog.StyleList()->setCurrentIndex(0);
        dialog.ThicknessList()->setCurrentIndex(1);
        dialog.ColorList()->setCurrentIndex(30);
        dialog.ApplyTo(*shape);
    }
    EXPECT_EQ(shape->arrowHead, 0);
    EXPECT_EQ(shape->lineWidth, 3);
    EXPECT_EQ(shape->color, 0xFF0000);

    // A colour outside the list shows no choice and is read back as -1.
    CRectangle rectangle;
    rectangle.color = 0x123456;
    CLineDialog dialog(rectangle);
    EXPECT_FALSE(dialog.StyleList()->isVisibleTo(&dialog));
    dialog.ApplyTo(rectangle);
    EXPECT_EQ(rectangle.color, -1);
}

TEST_F(PropertyDialogsTest, ScaleValuesAcceptBothSeparatorsAndTheObjectivesLeadingDigits)
{
    CScale scale;
    scale.objective = 40;
    scale.size = 0.5;
    scale.unit = u"µm"_s;
    scale.UpdateObjectiveLabel();
    const ScaleValues shown = ScaleValues::Of(scale);
    EXPECT_EQ(shown.objective, u"40×"_s);
    EXPECT_EQ(shown.value, u"0,5"_s);

    // An objective that gives no number, or zero, keeps the old 40, and a value that cannot be
    // parsed keeps the old 0.5. The label is rebuilt from the resulting number, so a typed 25
    // gains its sign.
    struct Case {
        QString objective, value;
        int expectedObjective;
        QString expectedLabel;
        double expectedSize;
    } cases[] = {
        {u"25"_s, u"2,5"_s, 25, u"25×"_s, 2.5},
        {u"abc"_s, u"2.5"_s, 40, u"40×"_s, 2.5},
        {u"0"_s, u"abc"_s, 40, u"40×"_s, 0.5},
        {u"100×"_s, u"12"_s, 100, u"100×"_s, 12},
    };
    for (const Case& c : cases) {
        CScale edited;
        // A fresh copy for each case, so that a kept value is the original one and not the
        // previous case's.
        edited.CopyFrom(scale);
        ScaleValues{c.objective, c.value, u"mm"_s, 0x0000FF}.ApplyTo(edited);
        EXPECT_EQ(edited.objective, c.expectedObjective) << c.objective.toStdString();
        EXPECT_EQ(edited.objectiveLabel, c.expectedLabel) << c.objective.toStdString();
        EXPECT_DOUBLE_EQ(edited.size, c.expectedSize) << c.value.toStdString();
        EXPECT_EQ(edited.unit, u"mm"_s);
        EXPECT_EQ(edited.color, 0x0000FF);
    }

    // The page: a known objective is chosen in the list, another is typed in its field.
    CScalePage page(shown);
    EXPECT_EQ(page.ObjectiveList()->currentIndex(), 2);
    page.ObjectiveList()->setEditText(u"25"_s);
    page.ValueField()->setText(u"2,5"_s);
    const ScaleValues read = page.Read();
    // Read returns the text as typed, without the sign; parsing and rebuilding the label happen in
    // ApplyTo.
    EXPECT_EQ(read.objective, u"25"_s);
    EXPECT_EQ(read.value, u"2,5"_s);
    EXPECT_EQ(read.unit, u"µm"_s);
    CScalePage typed(ScaleValues{u"25×"_s, u"1"_s, u"µm"_s, 0});
    EXPECT_EQ(typed.ObjectiveList()->currentIndex(), -1);
    EXPECT_EQ(typed.ObjectiveList()->currentText(), u"25×"_s);
}

// The pixel size and the value give each other through the segment's length in pixels.
TEST_F(PropertyDialogsTest, ScalePageTakesAPixelSizeInMicrometres)
{
    CScale scale;
    scale.SetFrame(100, 100, 120, 160); // 200 pixels
    scale.size = 50;
    scale.UpdateLabel();
    CScalePage page(ScaleValues::Of(scale));
    EXPECT_EQ(page.PixelSizeField()->text(), u"0,25"_s);

    page.UnitField()->setText(u"mm"_s);
    page.PixelSizeField()->clear();
    QTest::keyClicks(page.PixelSizeField(), u"0,388"_s);
    EXPECT_EQ(page.ValueField()->text(), u"77,6"_s);
    EXPECT_EQ(page.UnitField()->text(), u"µm"_s);
    CScale edited;
    edited.CopyFrom(scale);
    page.Read().ApplyTo(edited);
    EXPECT_DOUBLE_EQ(edited.size, 77.6);
    EXPECT_EQ(edited.unit, u"µm"_s);
    EXPECT_DOUBLE_EQ(edited.PixelsPerUnit(), 200 / 77.6);

    // What is no pixel size leaves the value alone; the value given back shows its pixel size,
    // and a unit other than micrometres shows none.
    for (const QString& typed : {u"0"_s, u"-1"_s, u"abc"_s}) {
        page.PixelSizeField()->clear();
        QTest::keyClicks(page.PixelSizeField(), typed);
        EXPECT_EQ(page.ValueField()->text(), u"77,6"_s) << typed.toStdString();
    }
    page.ValueField()->clear();
    QTest::keyClicks(page.ValueField(), u"100"_s);
    EXPECT_EQ(page.PixelSizeField()->text(), u"0,5"_s);
    QTest::keyClick(page.UnitField(), Qt::Key_Backspace);
    EXPECT_EQ(page.PixelSizeField()->text(), QString());

    // A segment of no length has no pixel size.
    CScale point;
    CScalePage none(ScaleValues::Of(point));
    EXPECT_FALSE(none.PixelSizeField()->isEnabled());
    EXPECT_EQ(none.PixelSizeField()->text(), QString());

    // Its label fits in both languages, in the font the program's dialogs use.
    const QFont saved = g_messageFont;
    g_messageFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (bool english : {false, true}) {
        InterfaceLanguage language(english);
        CScalePage shown(ScaleValues::Of(scale));
        const QLabel* label = nullptr;
        for (QLabel* candidate : shown.findChildren<QLabel*>())
            if (candidate->buddy() == shown.PixelSizeField())
                label = candidate;
        ASSERT_TRUE(label);
        EXPECT_LE(QFontMetrics(g_messageFont).horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    }
    g_messageFont = saved;
}

TEST_F(PropertyDialogsTest, TextBoxSheetWritesBackAndAnEmptyTextBecomesTheDefault)
{
    auto comment = std::make_unique<CComment>();
    comment->SetFrame(120, 120, 100, 40);
    comment->text = u"Cellule | A"_s;
    CComment* shape = Put(std::move(comment));
    const QString before = shape->GetState();

    PressInNextDialog(Qt::Key_Escape);
    EXPECT_FALSE(CMyPropertySheet::EditComment(m_doc, *shape, nullptr));
    EXPECT_EQ(shape->GetState(), before);

    PressInNextDialog(Qt::Key_Return, [](QDialog& dialog) {
        auto* sheet = static_cast<CMyPropertySheet*>(&dialog);
        ASSERT_EQ(sheet->Tabs()->count(), 2);
        EXPECT_EQ(sheet->Tabs()->tabText(0), u"Zone de texte"_s);
        EXPECT_EQ(sheet->Tabs()->tabText(1), u"Police"_s);
        auto* page = static_cast<CCommentPage*>(sheet->Tabs()->widget(0));
        EXPECT_EQ(page->TextField()->toPlainText(), u"Cellule | A"_s);
        page->TextField()->clear();
        page->BackgroundList()->setCurrentIndex(1);
        // Enter in the text makes a new line; OK is pressed from the background list.
        page->BackgroundList()->setFocus();
    });
    ASSERT_TRUE(CMyPropertySheet::EditComment(m_doc, *shape, nullptr));
    EXPECT_EQ(shape->text, u"Nouvelle zone de texte"_s);
    EXPECT_EQ(shape->background, -1);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(shape->GetState(), before);

    InterfaceLanguage english(true);
    CommentValues{QString(), 0, true}.ApplyTo(*shape);
    EXPECT_EQ(shape->text, u"New text box"_s);
    EXPECT_EQ(shape->background, CComment::kTransparent);
}

// Each background item shows whole in the list's field, in both languages.
TEST_F(PropertyDialogsTest, TextBoxBackgroundItemsFitTheirList)
{
    // The sheet's font as the program sets it up at start-up: the dialog units follow it.
    const QFont savedFont = std::exchange(g_messageFont, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    const auto restore = qScopeGuard([&] { g_messageFont = savedFont; });
    for (const bool english : {false, true}) {
        InterfaceLanguage language(english);
        CCommentPage page(CommentValues{u"x"_s, 0, true});
        QComboBox* list = page.BackgroundList();
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = list->rect();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_GE(field.width(), list->fontMetrics().horizontalAdvance(list->itemText(i)))
                << list->itemText(i).toStdString() << (english ? " in English" : " in French");
        EXPECT_LE(list->geometry().right(), page.width()) << "the list stays on its page";
    }
}

TEST_F(PropertyDialogsTest, ScaleAndRulerSheetsRecordOneStepEachAndTheScaleIsOffered)
{
    CScale* scale = Put(TestSupport::MakeScale(40, 10));
    scale->objective = 97; // an objective no stored scale has
    scale->UpdateObjectiveLabel();
    auto ruler = std::make_unique<CRuler>();
    ruler->SetPoints({150, 200}, {175, 200});
    CRuler* measured = Put(std::move(ruler));
    ASSERT_EQ(measured->text, u"2,5 µm"_s);

    PressInNextDialog(Qt::Key_Return, [](QDialog& dialog) {
        auto* sheet = static_cast<CMyPropertySheet*>(&dialog);
        EXPECT_EQ(sheet->Tabs()->tabText(0), u"Échelle"_s);
        auto* page = static_cast<CScalePage*>(sheet->Tabs()->widget(0));
        EXPECT_EQ(page->ValueField()->text(), u"10"_s);
        page->ValueField()->setText(u"2,5"_s);
        page->ValueField()->setFocus();
    });
    ASSERT_TRUE(EditShapeProperties(m_doc, *scale, nullptr));
    EXPECT_DOUBLE_EQ(scale->size, 2.5);
    EXPECT_EQ(measured->text, u"0,63 µm"_s); // measurements follow the new calibration
    ASSERT_NE(g_recentScales->Find(97), nullptr);
    EXPECT_DOUBLE_EQ(g_recentScales->Find(97)->size, 2.5);

    PressInNextDialog(Qt::Key_Return, [](QDialog& dialog) {
        auto* sheet = static_cast<CMyPropertySheet*>(&dialog);
        EXPECT_EQ(sheet->Tabs()->tabText(0), u"Mesure"_s);
    });
    ASSERT_TRUE(EditShapeProperties(m_doc, *measured, nullptr));
    EXPECT_EQ(m_doc.m_undoList.size(), 2u);
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_DOUBLE_EQ(scale->size, 10);
    EXPECT_EQ(measured->text, u"2,5 µm"_s);
    g_recentScales->scales.clear();
}

// What the measure row of the shape's dialog shows, read when it opens; the dialog is
// then cancelled.
QStringList ShownMeasure(CDoc& doc, CShape& shape)
{
    QStringList shown;
    PressInNextDialog(Qt::Key_Escape, [&shown](QDialog& dialog) {
        QLabel* field = nullptr;
        if (auto* line = qobject_cast<CLineDialog*>(&dialog))
            field = line->MeasureField();
        else if (auto* sheet = qobject_cast<CMyPropertySheet*>(&dialog))
            field = static_cast<CRulerPage*>(sheet->Tabs()->widget(0))->MeasureField();
        ASSERT_NE(field, nullptr);
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() == field)
                shown << label->text();
        shown << field->text();
        EXPECT_TRUE(dialog.rect().contains(field->geometry()));
    });
    EXPECT_FALSE(EditShapeProperties(doc, shape, nullptr));
    return shown;
}

TEST_F(PropertyDialogsTest, PagesShowThePerimeterOrLengthInTheDocumentsUnit)
{
    auto* rectangle = Put(std::make_unique<CRectangle>());
    rectangle->SetPoints({150, 160}, {120, 120}); // 30 x 40
    auto* ellipse = Put(std::make_unique<CEllipse>());
    ellipse->SetPoints({110, 110}, {310, 210}); // semi-axes of 100 and 50
    auto* arrow = Put(std::make_unique<CArrow>());
    arrow->SetPoints({110, 110}, {140, 70}); // 50 long
    auto* line = Put(std::make_unique<CLine>());
    for (QPoint p : {QPoint(110, 110), QPoint(113, 114), QPoint(113, 120)}) // 5 + 6
        line->AppendPoint(p);
    auto polygon = std::make_unique<CPolygon>();
    for (QPoint p : {QPoint(110, 110), QPoint(140, 110), QPoint(110, 150)}) // 30 + 40 + 50
        polygon->AppendPoint(p);
    CPolygon* triangle = Put(std::move(polygon));

    // In pixels until the document has a scale, then in its unit.
    EXPECT_EQ(ShownMeasure(m_doc, *rectangle), (QStringList{u"Périmètre :"_s, u"140 px"_s}));
    EXPECT_EQ(ShownMeasure(m_doc, *triangle), (QStringList{u"Périmètre :"_s, u"120 px"_s}));
    Put(TestSupport::MakeScale(40, 10)); // 10 pixels per µm
    ASSERT_NE(m_doc.m_scale, nullptr);
    EXPECT_EQ(ShownMeasure(m_doc, *rectangle), (QStringList{u"Périmètre :"_s, u"14 µm"_s}));
    EXPECT_EQ(ShownMeasure(m_doc, *ellipse), (QStringList{u"Périmètre :"_s, u"48,44 µm"_s}));
    EXPECT_EQ(ShownMeasure(m_doc, *line), (QStringList{u"Longueur :"_s, u"1,1 µm"_s}));
    EXPECT_EQ(ShownMeasure(m_doc, *triangle), (QStringList{u"Périmètre :"_s, u"12 µm"_s}));
    {
        InterfaceLanguage english(true);
        EXPECT_EQ(ShownMeasure(m_doc, *ellipse), (QStringList{u"Perimeter:"_s, u"48.44 µm"_s}));
        EXPECT_EQ(ShownMeasure(m_doc, *arrow), (QStringList{u"Length:"_s, u"5 µm"_s}));
    }
    EXPECT_TRUE(m_doc.m_undoList.empty());

    // An arrow's measure comes under its style, and the buttons under both.
    CLineDialog dialog(*arrow, nullptr, m_doc.m_scale);
    const QPushButton* ok = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault())
            ok = button;
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(dialog.MeasureField()->y(), dialog.StyleList()->geometry().bottom());
    EXPECT_GT(ok->y(), dialog.MeasureField()->geometry().bottom());
    EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
}

TEST_F(PropertyDialogsTest, PropertiesOfACounterShowTheMessageAndChangeNothing)
{
    auto counter = std::make_unique<CCounter>();
    counter->CenterOn({150, 150});
    CCounter* shape = Put(std::move(counter));
    m_prompts.AnswerTaskDialog(kIdOk);
    EXPECT_FALSE(EditShapeProperties(m_doc, *shape, nullptr));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Aucune propriété n'est disponible"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].icon, PromptIcon::Information);
    EXPECT_TRUE(m_doc.m_undoList.empty());
}

TEST_F(PropertyDialogsTest, DefaultFontDialogKeepsWhatIsLeftUnchosen)
{
    ShapeDefaults defaults{{u"No Such Family"_s, 18, 0, 0, 0}, 0x0000FF};
    PressInNextDialog(Qt::Key_Return, [](QDialog& dialog) {
        auto& fontDialog = static_cast<CDefaultDialog&>(dialog);
        EXPECT_EQ(dialog.windowTitle(), u"Police par défaut"_s);
        EXPECT_EQ(fontDialog.ColorList()->currentText(), u"Rouge"_s);
        EXPECT_EQ(fontDialog.Fields().names->currentIndex(), -1);
        EXPECT_EQ(fontDialog.Fields().sizes->Size(), 18);
        fontDialog.Fields().bold->click();
        fontDialog.ColorList()->setCurrentIndex(0);
    });
    ASSERT_TRUE(CDefaultDialog::Edit(defaults, nullptr));
    EXPECT_EQ(defaults.font.name, u"No Such Family"_s);
    EXPECT_EQ(defaults.font.size, 18);
    EXPECT_EQ(defaults.font.bold, 1);
    EXPECT_EQ(defaults.color, 0);
    EXPECT_TRUE(m_doc.m_undoList.empty());
}

} // namespace
