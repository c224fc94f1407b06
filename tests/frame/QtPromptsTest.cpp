#include "TestSupport.h"

#include "frame/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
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

// The Open dialog's size, type and date columns show their contents whole, whatever the
// language makes of them; Escape cancels.
TEST(QtPrompts, FileDialogDetailColumnsFitTheirContents)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"a-rather-long-picture-name.jpeg"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3 * 1024 * 1024, 'x'));
    file.close();
    QtPrompts prompts;
    FileDialog dialog;
    dialog.directory = folder.path();
    dialog.filterParts = {u"Tous les fichiers"_s, u"*.*"_s};
    bool checked = false;
    QTimer poll; // the test's own: it goes with the test, whatever happens
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        auto* details = picker->findChild<QTreeView*>(u"treeView"_s);
        if (!details || details->model()->rowCount(details->rootIndex()) == 0)
            return; // the folder is still being read
        poll.stop();
        QCoreApplication::processEvents();
        const QHeaderView* header = details->header();
        const QModelIndex row = details->model()->index(0, 0, details->rootIndex());
        for (int column = 1; column < header->count(); ++column) {
            const QString text = row.siblingAtColumn(column).data().toString();
            const QString title = details->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(column), details->fontMetrics().horizontalAdvance(text))
                << text.toStdString();
            EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title))
                << title.toStdString();
        }
        EXPECT_GT(header->sectionSize(0), 0);
        checked = true;
        QTest::keyClick(picker, Qt::Key_Escape);
    });
    poll.start();
    EXPECT_FALSE(prompts.ShowFileDialog(dialog).accepted);
    EXPECT_TRUE(checked) << "Qt's own dialog was shown";
}

} // namespace
