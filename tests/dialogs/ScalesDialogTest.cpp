#include "DialogTesting.h"

#include "dialogs/CMyPropertySheet.h"
#include "dialogs/CScalePage.h"
#include "dialogs/ScalesDialog.h"
#include "scales/RecentScales.h"

#include "app/SharedResources.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace DialogTesting;

namespace {

class ScalesDialogTest : public DialogTest {
protected:
    // Size equals objective here, so the size later tells which scale survived: a 60× of size 10
    // is the edited one.
    ScalesDialogTest()
    {
        for (int objective : {10, 60})
            m_recent.Insert(TestSupport::MakeScale(objective, objective));
    }
    QStringList Shown(const ScalesDialog& dialog) const
    {
        QStringList rows;
        for (int i = 0; i < dialog.List()->count(); ++i)
            rows << dialog.List()->item(i)->text();
        return rows;
    }
    // The next scale sheet gets this objective typed, then OK.
    static void TypeObjective(const QString& objective)
    {
        // The text is captured by value because the callback runs from a timer, after this
        // function has returned.
        PressInNextDialog(Qt::Key_Return, [objective](QDialog& dialog) {
            auto* sheet = static_cast<CMyPropertySheet*>(&dialog);
            auto* page = static_cast<CScalePage*>(sheet->Tabs()->widget(0));
            page->ObjectiveList()->setEditText(objective);
            page->ObjectiveList()->setFocus();
        });
    }

    // The test's own list, which keeps the global one out of play.
    RecentScales m_recent{QString()};
};

TEST_F(ScalesDialogTest, PropertiesAskBeforeReplacingAnotherScale)
{
    ScalesDialog dialog(m_recent);
    EXPECT_EQ(dialog.windowTitle(), u"Échelles récentes"_s);
    EXPECT_EQ(Shown(dialog), (QStringList{u"10×"_s, u"60×"_s}));
    EXPECT_FALSE(dialog.PropertiesButton()->isEnabled());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
    dialog.List()->setCurrentRow(0);
    EXPECT_TRUE(dialog.PropertiesButton()->isEnabled());

    // 10 becomes 60 while 60 is stored: Cancel leaves both as they were.
    m_prompts.AnswerTaskDialog(kIdCancel);
    TypeObjective(u"60"_s);
    dialog.OnProperties();
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(Shown(dialog), (QStringList{u"10×"_s, u"60×"_s}));
    EXPECT_EQ(m_recent.scales[1]->size, 60);

    // Replace: one 60× left, with the edited scale's size, selected.
    m_prompts.AnswerTaskDialog(m_prompts.askedDialogs[0].commandButtons.at(0).result);
    TypeObjective(u"60"_s);
    dialog.OnProperties();
    EXPECT_EQ(Shown(dialog), (QStringList{u"60×"_s}));
    EXPECT_EQ(m_recent.scales[0]->size, 10);
    EXPECT_EQ(dialog.List()->currentRow(), 0);
    EXPECT_TRUE(dialog.DeleteButton()->isEnabled());

    // Delete, confirmed: the list is empty and the buttons grey.
    m_prompts.AnswerTaskDialog(kIdYes);
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    EXPECT_TRUE(Shown(dialog).isEmpty());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
}

TEST_F(ScalesDialogTest, ANewObjectiveTakesItsPlaceInTheOrder)
{
    ScalesDialog dialog(m_recent);
    dialog.List()->setCurrentRow(0);
    TypeObjective(u"100"_s);
    dialog.OnProperties();
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
    // The order is numeric: as text, 100× would come before 60×. The edited scale stays selected
    // in its new row.
    EXPECT_EQ(Shown(dialog), (QStringList{u"60×"_s, u"100×"_s}));
    EXPECT_EQ(dialog.List()->currentRow(), 1);
}

// A scale shows the picture size it was calibrated on, when it knows one, in either
// language, and the longest rows fit the list.
TEST_F(ScalesDialogTest, RowsShowTheRememberedPictureSize)
{
    // The dialog's font as the program sets it up at start-up: the dialog units follow it.
    const QFont savedFont = std::exchange(g_messageFont, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    const auto restore = qScopeGuard([&] { g_messageFont = savedFont; });
    auto sized = TestSupport::MakeScale(100, 5);
    sized->picture = QSize(10240, 7680);
    m_recent.Insert(std::move(sized));
    m_recent.scales[0]->picture = QSize(2592, 1944);
    const QStringList french{u"10× (étalonnée sur 2592 × 1944 pixels)"_s, u"60×"_s,
                             u"100× (étalonnée sur 10240 × 7680 pixels)"_s};
    const QStringList english{u"10× (calibrated on 2592 × 1944 pixels)"_s, u"60×"_s,
                              u"100× (calibrated on 10240 × 7680 pixels)"_s};
    for (const bool inEnglish : {false, true}) {
        InterfaceLanguage language(inEnglish);
        ScalesDialog dialog(m_recent);
        EXPECT_EQ(Shown(dialog), inEnglish ? english : french);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_LE(dialog.List()->sizeHintForColumn(0), dialog.List()->viewport()->width())
            << (inEnglish ? "in English" : "in French");
    }
}

} // namespace
