#include "TestSupport.h"

#include "platform/ScriptedPrompts.h"
#include "scales/RecentScales.h"
#include "scales/ScalesEditing.h"
#include "scales/ScalesStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ScalesEditingTest : public ::testing::Test {
protected:
    // Gives each test the list 10×, 40×, 60× at indexes 0, 1, 2; the indexes used in the tests
    // count on this order.
    ScalesEditingTest()
    {
        for (auto [objective, size] : {std::pair{10, 50.0}, {40, 12.5}, {60, 8.0}})
            m_recent.Insert(TestSupport::MakeScale(objective, size));
    }
    // Reduces the list to (objective, size) pairs in list order, so one comparison checks
    // contents, order and count together.
    std::vector<std::pair<int, double>> StoredNow() const
    {
        std::vector<std::pair<int, double>> stored;
        for (const auto& scale : m_recent.scales)
            stored.emplace_back(scale->objective, scale->size);
        return stored;
    }
    // Builds a separate scale the way an edit would: a copy of the stored one with new values. The
    // stored scale stays untouched until StoreEditedScale is called. The objective is a plain
    // field, so its label has to be refreshed by hand.
    std::unique_ptr<CScale> Edited(size_t index, int objective, double size) const
    {
        auto edited = std::make_unique<CScale>();
        edited->CopyFrom(*m_recent.scales[index]);
        edited->objective = objective;
        edited->size = size;
        edited->UpdateObjectiveLabel();
        return edited;
    }

    // False selects French, and the object lives as long as the fixture, so the dialog texts of a
    // whole test are in that language.
    InterfaceLanguage m_french{false};
    ScriptedPrompts m_prompts;
    // The empty path gives a list with no file of its own, so these tests leave the user's stored
    // scales alone.
    RecentScales m_recent{QString()};
    QTemporaryDir m_dir;
};

using Stored = std::vector<std::pair<int, double>>;

TEST_F(ScalesEditingTest, AnEditedScaleGoesWhereItsObjectiveSays)
{
    // Same objective: the selected scale takes the values without a question.
    EXPECT_EQ(StoreEditedScale(m_recent, 1, *Edited(1, 40, 13)), 1);
    EXPECT_EQ(StoredNow(), (Stored{{10, 50}, {40, 13}, {60, 8}}));

    // A new objective: a new scale in its place in the order, the old one gone.
    EXPECT_EQ(StoreEditedScale(m_recent, 0, *Edited(0, 100, 2)), 2);
    EXPECT_EQ(StoredNow(), (Stored{{40, 13}, {60, 8}, {100, 2}}));

    // Another stored scale's objective: asked, Cancel leaves both.
    m_prompts.AnswerTaskDialog(kIdCancel);
    // -1 tells the caller that nothing was stored.
    EXPECT_EQ(StoreEditedScale(m_recent, 0, *Edited(0, 60, 1)), -1);
    EXPECT_EQ(StoredNow(), (Stored{{40, 13}, {60, 8}, {100, 2}}));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    const TaskDialog& asked = m_prompts.askedDialogs[0];
    EXPECT_EQ(asked.mainInstruction,
              u"Une échelle 60× existe déjà dans la liste des échelles récentes.\nVoulez-vous la remplacer ?"_s);
    ASSERT_EQ(asked.commandButtons.size(), 2u);
    EXPECT_EQ(asked.commandButtons[0].text, u"Remplacer"_s);
    EXPECT_EQ(asked.commandButtons[1].text, u"Annuler"_s);

    // ... and Replace puts the values into that scale and drops the selected one.
    m_prompts.AnswerTaskDialog(asked.commandButtons[0].result);
    // The 60× scale was at index 1 and moves to 0 once the selected 40× scale before it is
    // dropped, so 0 is returned.
    EXPECT_EQ(StoreEditedScale(m_recent, 0, *Edited(0, 60, 1)), 0);
    EXPECT_EQ(StoredNow(), (Stored{{60, 1}, {100, 2}}));
}

TEST_F(ScalesEditingTest, DeleteAsksFirst)
{
    m_prompts.AnswerTaskDialog(kIdCancel);
    // False covers both a refusal and an index past the end; only the count of dialogs tells them
    // apart.
    EXPECT_FALSE(DeleteRecentScale(m_recent, 2));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    const TaskDialog& asked = m_prompts.askedDialogs[0];
    EXPECT_EQ(asked.mainInstruction,
              u"Voulez-vous vraiment supprimer l'échelle 60× de la liste des échelles récentes ?"_s);
    EXPECT_EQ(asked.commandButtons.at(0).text, u"Supprimer"_s);
    EXPECT_EQ(asked.commandButtons.at(1).text, u"Ne pas supprimer"_s);
    m_prompts.AnswerTaskDialog(asked.commandButtons[0].result);
    EXPECT_TRUE(DeleteRecentScale(m_recent, 2));
    EXPECT_EQ(StoredNow(), (Stored{{10, 50}, {40, 12.5}}));
    EXPECT_FALSE(DeleteRecentScale(m_recent, 2)); // past the end: nothing asked
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);
}

TEST_F(ScalesEditingTest, ExportAndImportGoThroughThePickers)
{
    m_prompts.AnswerFileDialog(m_dir.filePath(u"mine"_s));
    ASSERT_TRUE(ExportRecentScales(m_recent, QString()));
    const FileDialog& save = m_prompts.askedPickers.at(0);
    EXPECT_EQ(save.mode, FileDialog::Mode::Save);
    EXPECT_EQ(save.title, u"Exporter"_s);
    EXPECT_EQ(save.fileName, u"Échelles"_s);
    EXPECT_EQ(save.filterParts, (QStringList{u"Échelles Zelvio"_s, u"*.xml"_s}));
    EXPECT_TRUE(save.overwritePrompt);
    const QString written = m_dir.filePath(u"mine.xml"_s);
    ASSERT_TRUE(QFile::exists(written));

    // A failed import names the file and keeps the list in memory.
    const QString broken = m_dir.filePath(u"broken.xml"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Sorvik/>");
    file.close();
    RecentScales imported{QString()};
    imported.Insert(TestSupport::MakeScale(4, 100));
    m_prompts.AnswerFileDialog(broken);
    EXPECT_FALSE(ImportRecentScales(imported, QString()));
    EXPECT_EQ(m_prompts.askedPickers.at(1).title, u"Importer"_s);
    EXPECT_EQ(m_prompts.askedPickers.at(1).mode, FileDialog::Mode::Open);
    EXPECT_EQ(m_prompts.askedDialogs.back().mainInstruction, u"Impossible d'ouvrir le fichier broken.xml"_s);
    ASSERT_EQ(imported.scales.size(), 1u);
    EXPECT_EQ(imported.scales[0]->objective, 4);
    // A pipe is refused at once, saying what it is, where reading it would wait for good.
    TestSupport::TrapPipe pipe(m_dir.filePath(u"pipe.xml"_s));
    ASSERT_TRUE(pipe.Made());
    m_prompts.AnswerFileDialog(m_dir.filePath(u"pipe.xml"_s));
    EXPECT_FALSE(ImportRecentScales(imported, QString()));
    EXPECT_EQ(m_prompts.askedDialogs.back().content,
              u"C'est un tube nommé, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires."_s);
    EXPECT_FALSE(pipe.Freed());
    EXPECT_EQ(imported.scales.size(), 1u);

    m_prompts.AnswerFileDialog(written);
    ASSERT_TRUE(ImportRecentScales(imported, QString()));
    ASSERT_EQ(imported.scales.size(), 3u);
    EXPECT_EQ(imported.scales[1]->size, 12.5);

    // A cancelled picker does nothing; an export that cannot be written says so.
    m_prompts.CancelFileDialog();
    EXPECT_FALSE(ImportRecentScales(imported, QString()));
    EXPECT_EQ(imported.scales.size(), 3u);
    m_prompts.AnswerFileDialog(m_dir.filePath(u"no/such/out.xml"_s));
    EXPECT_FALSE(ExportRecentScales(m_recent, QString()));
    EXPECT_EQ(m_prompts.askedDialogs.back().mainInstruction, u"Impossible d'enregistrer le fichier out.xml"_s);
}

} // namespace
