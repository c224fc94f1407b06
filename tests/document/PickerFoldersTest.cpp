#include "DocTesting.h"

#include "app/CAlbum.h"
#include "document/PickerFolders.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class PickerFoldersTest : public ::testing::Test {
protected:
    PickerFoldersTest() { Forget(); }
    ~PickerFoldersTest() override { Forget(); }
    static void Forget()
    {
        g_album->openFolder.clear();
        g_album->saveFolder.clear();
        g_album->scalesFolder.clear();
        g_album->modified = 0;
    }
    QTemporaryDir m_dir;
};

TEST_F(PickerFoldersTest, EachKindStartsWhereItWasLastUsedElseBesideTheDocument)
{
    // Nothing known: the pictures folder.
    EXPECT_EQ(PickerStartFolder(PickerKind::Open, QString()), KnownFolders::Pictures());

    // A document from a file: its own folder, for every kind not used yet.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"slides"_s));
    const QString document = m_dir.path() + u"/slides/a.zelv"_s;
    EXPECT_EQ(PickerStartFolder(PickerKind::Save, document), m_dir.path() + u"/slides"_s);

    // A file chosen in one kind of picker moves that kind only, and marks the settings.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"captures"_s));
    RememberPickerFolder(PickerKind::Open, m_dir.path() + u"/captures/b.jpg"_s);
    EXPECT_EQ(g_album->modified, 1);
    EXPECT_EQ(PickerStartFolder(PickerKind::Open, document), m_dir.path() + u"/captures"_s);
    EXPECT_EQ(PickerStartFolder(PickerKind::Scales, document), m_dir.path() + u"/slides"_s);

    // The same folder again changes nothing; a folder gone since falls back.
    g_album->modified = 0;
    RememberPickerFolder(PickerKind::Open, m_dir.path() + u"/captures/c.jpg"_s);
    EXPECT_EQ(g_album->modified, 0);
    ASSERT_TRUE(QDir(m_dir.path() + u"/captures"_s).removeRecursively());
    EXPECT_EQ(PickerStartFolder(PickerKind::Open, document), m_dir.path() + u"/slides"_s);
}

TEST_F(PickerFoldersTest, FoldersSurviveTheSettingsRoundTrip)
{
    CAlbum saved;
    saved.openFolder = m_dir.path();
    saved.scalesFolder = QDir::homePath() + u"/scales"_s;
    saved.Save();
    CAlbum loaded;
    loaded.Load();
    EXPECT_EQ(loaded.openFolder, m_dir.path());
    EXPECT_EQ(loaded.saveFolder, QString());
    EXPECT_EQ(loaded.scalesFolder, QDir::homePath() + u"/scales"_s);
    saved.openFolder.clear();
    saved.scalesFolder.clear();
    saved.Save(); // empty folders are removed again
    CAlbum cleared;
    cleared.Load();
    EXPECT_TRUE(cleared.openFolder.isEmpty() && cleared.scalesFolder.isEmpty());
}

} // namespace
