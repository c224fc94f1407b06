/*
 * Drives the message boxes shown by QtPrompts with key presses and clicks, as a user would, and
 * checks the answers that come back. ShowTaskDialog returns only once its box is closed, so a test
 * arms WhenBoxShows first; its timer then fires inside the box's own event loop and closes the box
 * from there. The conversion of filter lists is checked on its own, without a window.
 */
#include "TestSupport.h"

#include "frame/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs action on the message box once it is on screen.
void WhenBoxShows(std::function<void(QMessageBox*)> action)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs: an action that lets events through would otherwise
            // be run a second time on the same box.
            poll->stop();
            poll->deleteLater();
            action(box);
        }
    });
    poll->start();
}

TaskDialog SaveQuestion()
{
    TaskDialog dialog;
    dialog.mainInstruction = u"Voulez-vous enregistrer les modifications apportées à a.zelv ?"_s;
    dialog.commandButtons = {{kIdYes, u"Enregistrer"_s}, {kIdNo, u"Ne pas enregistrer"_s}, {kIdCancel, u"Annuler"_s}};
    dialog.defaultButton = kIdYes;
    dialog.cancellable = true;
    return dialog;
}

TEST(QtPrompts, EnterTakesTheDefaultButtonAndEscapeCancels)
{
    QtPrompts prompts;
    WhenBoxShows([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), u"Zelvio"_s);
        EXPECT_EQ(box->defaultButton()->text(), u"Enregistrer"_s);
        QTest::keyClick(box, Qt::Key_Return);
    });
    TaskDialogAnswer answer = prompts.ShowTaskDialog(SaveQuestion());
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(answer.result, kIdYes);

    // Cancel must come back even though the default button is kIdYes.
    WhenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(prompts.ShowTaskDialog(SaveQuestion()).result, kIdCancel);
}

TEST(QtPrompts, CheckBoxAndCommonButtonsReportTheirState)
{
    QtPrompts prompts;
    TaskDialog dialog;
    dialog.mainInstruction = u"Les graphiques et le texte d'une image PNG ne peuvent pas être modifiés"_s;
    dialog.content = u"Voulez-vous continuer ?"_s;
    dialog.icon = PromptIcon::Warning;
    dialog.commonButtons = kButtonYes | kButtonNo;
    dialog.verificationText = u"Ne plus afficher ce message"_s;
    dialog.cancellable = true;
    WhenBoxShows([](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        // Ticked before the click, since the click closes the box and ends the call that reports
        // both.
        box->checkBox()->setChecked(true);
        box->button(QMessageBox::No)->click();
    });
    TaskDialogAnswer answer = prompts.ShowTaskDialog(dialog);
    EXPECT_EQ(answer.result, kIdNo);
    EXPECT_TRUE(answer.verificationChecked);
}

TEST(QtPrompts, FilterListsBecomeQtFilters)
{
    EXPECT_EQ(QtPrompts::QtFilters({u"Images"_s, u"*.bmp;*.png"_s, u"Tous les fichiers"_s, u"*.*"_s}),
              (QStringList{u"Images (*.bmp *.png)"_s, u"Tous les fichiers (*)"_s}));
    // A label without its pattern gives an empty list, not half a filter.
    EXPECT_TRUE(QtPrompts::QtFilters({u"odd"_s}).isEmpty());
}

} // namespace
