#include "DialogTesting.h"

#include "app/CAlbum.h"
#include "dialogs/CCountDialog.h"
#include "document/CCreateCommand.h"
#include "shapes/CCounter.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace DialogTesting;

namespace {

class CountDialogTest : public DialogTest {
protected:
    void AddDot(int group)
    {
        auto counter = std::make_unique<CCounter>();
        counter->SetColorIndex(group);
        counter->CenterOn({120 + 12 * m_doc.m_counterTotal, 150});
        CShape* shape = m_doc.AdoptShape(std::move(counter));
        m_doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(shape));
    }
    QStringList Shown(const CCountDialog& dialog) const
    {
        QStringList texts;
        for (int i = 0; i < CCountDialog::kGroupCount; ++i)
            texts << dialog.CountLabel(i)->text() + u' ' + dialog.ShareLabel(i)->text();
        return texts << dialog.TotalLabel()->text();
    }
};

TEST_F(CountDialogTest, SharesFollowTheDocumentThroughUndoAndRedo)
{
    CCountDialog dialog(m_doc);
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), u"Compteurs"_s);
    EXPECT_EQ(Shown(dialog), (QStringList{u"= 0 0 %"_s, u"= 0 0 %"_s, u"= 0 0 %"_s, u"= 0 0 %"_s, u"= 0 0 %"_s, u"= 0"_s}));

    for (int group : {0, 0, 1, 0})
        AddDot(group);
    EXPECT_EQ(Shown(dialog), (QStringList{u"= 3 75 %"_s, u"= 1 25 %"_s, u"= 0 0 %"_s, u"= 0 0 %"_s, u"= 0 0 %"_s, u"= 4"_s}));

    // Undoing the last red dot: 2 of 3 is 66.67, shown rounded.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(Shown(dialog)[0], u"= 2 67 %"_s);
    EXPECT_EQ(Shown(dialog)[1], u"= 1 33 %"_s);
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_EQ(Shown(dialog)[0], u"= 3 75 %"_s);
}

TEST_F(CountDialogTest, ButtonsChooseTheGroupAndEscapeTellsTheView)
{
    CCountDialog dialog(m_doc);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.CurrentIndex(), 0);
    EXPECT_TRUE(dialog.GroupButton(0)->isChecked());
    EXPECT_FALSE(dialog.GroupButton(3)->icon().isNull());
    QTest::mouseClick(dialog.GroupButton(3), Qt::LeftButton);
    EXPECT_EQ(dialog.CurrentIndex(), 3);

    QSignalSpy closed(&dialog, &CCountDialog::Closed);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// A name typed for a group is a setting: every later window shows it, and it goes to the
// settings file with the others.
TEST_F(CountDialogTest, GroupNamesAreTypedIntoTheSettings)
{
    const CounterGroupNames before = g_album->counterGroupNames;
    const auto restore = qScopeGuard([&] {
        g_album->counterGroupNames = before;
        g_album->modified = 0;
    });
    g_album->counterGroupNames = {u"noyaux"_s};
    g_album->modified = 0;
    {
        CCountDialog dialog(m_doc);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.NameEdit(0)->text(), u"noyaux"_s);
        EXPECT_EQ(dialog.NameEdit(1)->text(), QString());
        EXPECT_EQ(dialog.NameEdit(1)->placeholderText(), u"Nom du groupe"_s);
        EXPECT_EQ(dialog.NameEdit(4)->maxLength(), CCountDialog::kNameLength);

        QTest::keyClicks(dialog.NameEdit(2), u" levures "_s);
        dialog.NameEdit(0)->selectAll();
        QTest::keyClick(dialog.NameEdit(0), Qt::Key_Delete);
        EXPECT_EQ(g_album->modified, 1);
        // Typing a name chooses no group.
        EXPECT_EQ(dialog.CurrentIndex(), 0);
    }
    EXPECT_EQ(g_album->counterGroupNames, (CounterGroupNames{u""_s, u""_s, u"levures"_s, u""_s, u""_s}));
    CCountDialog again(m_doc);
    EXPECT_EQ(again.NameEdit(2)->text(), u"levures"_s);
    EXPECT_EQ(again.NameEdit(0)->text(), QString());
}

} // namespace
