#include "TestSupport.h"

#include "app/CAlbum.h"
#include "app/Strings.h"
#include "frame/CAlbumDialog.h"
#include "prompts/ScriptedPrompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The settings are global and outlive a test, so SetUp keeps the fields it overwrites and TearDown
// puts them back, even when a test has saved changes with OK.
class CAlbumDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The values are assigned by position, so their order must match the fields of m_saved:
        // path, capture, save as, fullscreen, language, modified.
        m_saved = {g_album->libraryPath, g_album->showCaptureConfirmation, g_album->showSaveAsImageWarning,
                   g_album->showExitFullscreenInformation, g_album->language, g_album->modified};
        g_album->libraryPath = u"/data/microscopy"_s;
        // The three message switches are 1, 0 and 1. This mixture is what makes the single check
        // box start as partially checked.
        g_album->showCaptureConfirmation = 1;
        g_album->showSaveAsImageWarning = 0;
        g_album->showExitFullscreenInformation = 1;
        g_album->language = 0;
        g_album->modified = 0;
    }
    void TearDown() override
    {
        g_album->libraryPath = m_saved.path;
        g_album->showCaptureConfirmation = m_saved.capture;
        g_album->showSaveAsImageWarning = m_saved.saveAs;
        g_album->showExitFullscreenInformation = m_saved.fullscreen;
        g_album->language = m_saved.language;
        g_album->modified = m_saved.modified;
    }

    // Finds a button by its label in the current interface language, or gives null when none
    // matches. The tests click the result directly, so the string asked for has to be the label of
    // a button in the dialog.
    static QPushButton* Button(CAlbumDialog& dialog, int slot)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == UiString(slot))
                return button;
        return nullptr;
    }

private:
    struct {
        QString path;
        int32_t capture, saveAs, fullscreen, language, modified;
    } m_saved;
};

TEST_F(CAlbumDialogTest, MixedSwitchesShowIndeterminateAndOkKeepsThem)
{
    CAlbumDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Options"_s);
    EXPECT_EQ(dialog.PathField()->text(), u"/data/microscopy"_s);
    EXPECT_TRUE(dialog.PathField()->isReadOnly());
    EXPECT_EQ(dialog.MessagesBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.LanguageList()->currentIndex(), 0);
    EXPECT_EQ(dialog.LanguageList()->itemText(1), u"Anglais"_s);

    // With the box left indeterminate, OK must not write one common value to the switches: 1 and 0
    // stay as they were.
    Button(dialog, Str::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_album->showCaptureConfirmation, 1);
    EXPECT_EQ(g_album->showSaveAsImageWarning, 0);
    EXPECT_EQ(g_album->modified, 1); // OK always marks the settings
}

TEST_F(CAlbumDialogTest, CheckBoxCyclesUncheckedCheckedIndeterminate)
{
    CAlbumDialog dialog;
    dialog.show();
    ThreeStateCheckBox* box = dialog.MessagesBox();
    std::vector<Qt::CheckState> seen;
    for (int click = 0; click < 3; ++click) {
        // The click lands 5 pixels from the left edge at mid height, on the box itself. From the
        // mixed start, three clicks pass through all states and end where they began.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        seen.push_back(box->checkState());
    }
    EXPECT_EQ(seen, (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}));
}

TEST_F(CAlbumDialogTest, DefaultBrowseAndLanguageReachTheSettingsOnlyOnOk)
{
    ScriptedPrompts prompts;
    {
        CAlbumDialog dialog;
        prompts.AnswerFileDialog(u"/data/chosen"_s);
        Button(dialog, Str::Browse)->click();
        EXPECT_EQ(prompts.askedPickers.back().title, UiString(Str::LibraryFolderPrompt));
        EXPECT_EQ(prompts.askedPickers.back().directory, u"/data/microscopy"_s);
        EXPECT_EQ(dialog.PathField()->text(), u"/data/chosen"_s);
        // A cancelled folder picker leaves the path chosen before it in the field.
        prompts.CancelFileDialog();
        Button(dialog, Str::Browse)->click();
        EXPECT_EQ(dialog.PathField()->text(), u"/data/chosen"_s);
        dialog.LanguageList()->setCurrentIndex(1);
        Button(dialog, Str::Cancel)->click();
    }
    // Both the browsed folder and the language choice are dropped by Cancel, and the modified mark
    // stays 0.
    EXPECT_EQ(g_album->libraryPath, u"/data/microscopy"_s);
    EXPECT_EQ(g_album->language, 0);
    EXPECT_EQ(g_album->modified, 0);

    // A new dialog reads the settings afresh, so it starts from the untouched path and language.
    CAlbumDialog dialog;
    dialog.LanguageList()->setCurrentIndex(1);
    Button(dialog, Str::RestoreDefaults)->click(); // path and messages, not the language
    EXPECT_EQ(dialog.PathField()->text(), g_album->defaultLibraryPath);
    EXPECT_EQ(dialog.MessagesBox()->checkState(), Qt::Checked);
    Button(dialog, Str::Ok)->click();
    EXPECT_EQ(g_album->libraryPath, g_album->defaultLibraryPath);
    EXPECT_EQ(g_album->showSaveAsImageWarning, 1);
    EXPECT_EQ(g_album->language, 1);
    EXPECT_EQ(UiString(Str::LocaleName), u"fr-FR"_s); // the language changes at the next start
}

} // namespace
