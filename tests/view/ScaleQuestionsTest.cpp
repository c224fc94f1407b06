#include "TestSupport.h"

#include "document/CDoc.h"
#include "prompts/ScriptedPrompts.h"
#include "scales/RecentScales.h"
#include "scales/ScalesStore.h"
#include "view/ScaleQuestions.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ScalesEditingTest : public ::testing::Test {
protected:
    // The process's recent scales are set aside for the test and put back after it.
    ScalesEditingTest()
    {
        m_saved.swap(g_recentScales->scales);
        FillThree(m_recent);
    }
    ~ScalesEditingTest() override { m_saved.swap(g_recentScales->scales); }

    static void FillThree(RecentScales& recent)
    {
        recent.Clear();
        for (auto [objective, size] : {std::pair{10, 50.0}, {40, 12.5}, {60, 8.0}})
            recent.Insert(TestSupport::MakeScale(objective, size));
    }
    static std::vector<std::pair<int, double>> StoredIn(const RecentScales& recent)
    {
        std::vector<std::pair<int, double>> stored;
        for (const auto& scale : recent.scales)
            stored.emplace_back(scale->objective, scale->size);
        return stored;
    }
    std::vector<std::pair<int, double>> StoredNow() const { return StoredIn(m_recent); }
    static std::unique_ptr<CScale> Edited(const RecentScales& recent, size_t index, int objective, double size)
    {
        auto edited = std::make_unique<CScale>();
        edited->CopyFrom(*recent.scales[index]);
        edited->objective = objective;
        edited->size = size;
        edited->UpdateObjectiveLabel();
        return edited;
    }
    std::unique_ptr<CScale> Edited(size_t index, int objective, double size) const
    {
        return Edited(m_recent, index, objective, size);
    }

    InterfaceLanguage m_french{false};
    ScriptedPrompts m_prompts;
    RecentScales m_recent{QString()};
    QTemporaryDir m_dir;

private:
    std::vector<std::unique_ptr<CScale>> m_saved;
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
    EXPECT_EQ(StoreEditedScale(m_recent, 0, *Edited(0, 60, 1)), 0);
    EXPECT_EQ(StoredNow(), (Stored{{60, 1}, {100, 2}}));
}

TEST_F(ScalesEditingTest, DeleteAsksFirst)
{
    m_prompts.AnswerTaskDialog(kIdCancel);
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

TEST_F(ScalesEditingTest, OfferedScalesAreCopiedOrReplaceOnlyWhenTheUserAgrees)
{
    auto documentScale = TestSupport::MakeScale(40, 100.0);
    OfferToRecent(*documentScale);
    ASSERT_EQ(StoredIn(*g_recentScales), (Stored{{40, 100}}));
    EXPECT_NE(g_recentScales->scales[0].get(), documentScale.get());

    OfferToRecent(*documentScale); // the same scale again: nothing asked
    EXPECT_TRUE(m_prompts.askedDialogs.empty());

    documentScale->size = 50.0;
    m_prompts.AnswerTaskDialog(kIdNo);
    OfferToRecent(*documentScale);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction,
              u"Une échelle 40× existe déjà dans la liste des échelles récentes.\nVoulez-vous la remplacer ?"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].commandButtons[0].text, u"Remplacer"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].commandButtons[1].text, u"Ne pas remplacer"_s);
    EXPECT_EQ(StoredIn(*g_recentScales), (Stored{{40, 100}}));

    m_prompts.AnswerTaskDialog(kIdYes);
    OfferToRecent(*documentScale);
    EXPECT_EQ(StoredIn(*g_recentScales), (Stored{{40, 50}}));
}

// Every question about the recent scales is asked before the list changes at all, and
// only a confirmation changes it: answering the second button, Escape, or a message
// that could not be shown leave it as it was.
TEST_F(ScalesEditingTest, TheRecentScalesStayAsTheyWereUntilTheAnswer)
{
    RecentScales& recent = *g_recentScales;
    struct Case {
        const char* command;
        std::function<void()> run;
        Stored confirmed;
    };
    const Case cases[] = {
        {"a document's scale offered over a stored one", [&] { OfferToRecent(*TestSupport::MakeScale(40, 20)); },
         {{10, 50}, {40, 20}, {60, 8}}},
        {"an edit moved onto another scale's objective",
         [&] { StoreEditedScale(recent, 0, *Edited(recent, 0, 60, 1)); }, {{40, 12.5}, {60, 1}}},
        {"a scale deleted", [&] { DeleteRecentScale(recent, 1); }, {{10, 50}, {60, 8}}},
    };
    const Stored before{{10, 50}, {40, 12.5}, {60, 8}};
    for (const Case& c : cases) {
        for (const std::optional<int> answer : {std::optional<int>(kIdNo), std::optional<int>(kIdCancel),
                                                std::optional<int>(), std::optional<int>(kIdYes)}) {
            SCOPED_TRACE(testing::Message() << c.command << ", answer " << answer.value_or(0));
            FillThree(recent);
            ScriptedPrompts prompts;
            std::vector<Stored> whenAsked;
            prompts.whenAsked = [&](const TaskDialog&) { whenAsked.push_back(StoredIn(recent)); };
            if (answer)
                prompts.AnswerTaskDialog(*answer);
            c.run();
            EXPECT_EQ(whenAsked, std::vector<Stored>{before});
            EXPECT_EQ(StoredIn(recent), answer == kIdYes ? c.confirmed : before);
        }
    }
}

TEST_F(ScalesEditingTest, ARecentScaleOfOtherProportionsIsRefusedWithTheReason)
{
    auto stored = TestSupport::MakeScale(40, 100.0);
    stored->picture = QSize(2592, 1944);
    ASSERT_TRUE(RecentScaleForPicture(*stored, QSize(1296, 972)));
    ASSERT_TRUE(RecentScaleForPicture(*stored, std::nullopt)); // a document without a picture
    EXPECT_TRUE(m_prompts.askedDialogs.empty());

    for (bool english : {false, true}) {
        InterfaceLanguage language(english);
        EXPECT_FALSE(RecentScaleForPicture(*stored, QSize(1920, 1080)));
        ASSERT_FALSE(m_prompts.askedDialogs.empty());
        const TaskDialog& refusal = m_prompts.askedDialogs.back();
        EXPECT_EQ(refusal.icon, PromptIcon::Error);
        if (english) {
            EXPECT_EQ(refusal.mainInstruction, u"Cannot apply the scale 40×"_s);
            EXPECT_EQ(refusal.content, u"It was calibrated on a picture of 2592 × 1944 pixels, whose proportions differ "
                                       u"from this picture's (1920 × 1080 pixels)."_s);
        } else {
            EXPECT_EQ(refusal.mainInstruction, u"Impossible d'appliquer l'échelle 40×"_s);
            EXPECT_EQ(refusal.content, u"Elle a été étalonnée sur une image de 2592 × 1944 pixels, dont les proportions "
                                       u"diffèrent de celles de cette image (1920 × 1080 pixels)."_s);
        }
    }
}

TEST(ScaleQuestions, ReplacingTheDocumentScaleAsksOnlyWhenThereIsOne)
{
    InterfaceLanguage french(false);
    CDoc doc;
    doc.SetPath(QStringLiteral("/tmp/Coupe.zelv"));
    ScriptedPrompts prompts;
    EXPECT_TRUE(AskReplaceDocumentScale(doc));
    EXPECT_TRUE(prompts.askedDialogs.empty());

    ASSERT_TRUE(doc.AddShape(TestSupport::MakeScale(10, 1)));
    prompts.AnswerTaskDialog(kIdYes);
    EXPECT_TRUE(AskReplaceDocumentScale(doc));
    ASSERT_EQ(prompts.askedDialogs.size(), 1u);
    const TaskDialog& asked = prompts.askedDialogs[0];
    EXPECT_EQ(asked.mainInstruction,
              QStringLiteral("Coupe contient déjà une échelle.\nVoulez-vous la remplacer ?"));
    EXPECT_EQ(asked.icon, PromptIcon::Warning);
    ASSERT_EQ(asked.commandButtons.size(), 2u);
    EXPECT_EQ(asked.commandButtons[0].text, QStringLiteral("Remplacer"));
    EXPECT_EQ(asked.commandButtons[1].text, QStringLiteral("Ne pas remplacer"));

    prompts.AnswerTaskDialog(kIdNo);
    EXPECT_FALSE(AskReplaceDocumentScale(doc));
    prompts.AnswerTaskDialog(kIdCancel);
    EXPECT_FALSE(AskReplaceDocumentScale(doc));
}

} // namespace
