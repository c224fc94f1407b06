#include "TestSupport.h"
#include "app/CAlbum.h"
#include "app/Strings.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from an empty settings file in the test's private config folder.
class CAlbumTest : public ::testing::Test {
protected:
    void SetUp() override { Raw().clear(); }
    void TearDown() override { Raw().clear(); }

    // QSettings cannot be copied; the object is built directly in the caller. As a temporary it
    // dies at the end of the statement, and its destructor writes out pending changes.
    static QSettings Raw() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Torvane"_s, u"Zelvio"_s); }
};

TEST_F(CAlbumTest, DefaultsWhenNothingIsStored)
{
    CAlbum album;
    album.Load();
    // The desktop's documents folder, even before it is made.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(album.libraryPath, documents);
    EXPECT_EQ(album.defaultLibraryPath, album.libraryPath);
    EXPECT_EQ(album.frameX, 0);
    EXPECT_EQ(album.frameWidth, 0);
    EXPECT_EQ(album.frameMaximized, 0);
    EXPECT_EQ(album.showCaptureConfirmation, 1);
    EXPECT_EQ(album.showSaveAsImageWarning, 1);
    EXPECT_EQ(album.showExitFullscreenInformation, 1);
    EXPECT_EQ(album.language, 0);
    EXPECT_EQ(album.modified, 0);
}

// The values differ from the defaults, the three message flags being 0 because they default to 1,
// so a field that Save or Load skipped would show up.
TEST_F(CAlbumTest, SaveThenLoadRoundTripsEveryField)
{
    QTemporaryDir library;
    CAlbum saved;
    saved.libraryPath = library.path();
    saved.frameX = -8;
    saved.frameY = 31;
    saved.frameWidth = 1280;
    saved.frameHeight = 1000;
    saved.frameMaximized = 1;
    saved.showCaptureConfirmation = 0;
    saved.showSaveAsImageWarning = 0;
    saved.showExitFullscreenInformation = 0;
    saved.language = 5;
    saved.modified = 1;
    saved.Save();
    EXPECT_EQ(saved.modified, 0);

    CAlbum loaded;
    // Set beforehand so that the 0 expected below can only come from Load clearing it.
    loaded.modified = 1;
    loaded.Load();
    EXPECT_EQ(loaded.libraryPath, library.path());
    EXPECT_EQ(loaded.frameX, -8);
    EXPECT_EQ(loaded.frameY, 31);
    EXPECT_EQ(loaded.frameWidth, 1280);
    EXPECT_EQ(loaded.frameHeight, 1000);
    EXPECT_EQ(loaded.frameMaximized, 1);
    EXPECT_EQ(loaded.showCaptureConfirmation, 0);
    EXPECT_EQ(loaded.showSaveAsImageWarning, 0);
    EXPECT_EQ(loaded.showExitFullscreenInformation, 0);
    EXPECT_EQ(loaded.language, 5); // kept as stored; only 1 means English
    EXPECT_EQ(loaded.modified, 0);
}

TEST_F(CAlbumTest, CounterGroupNamesAreStoredByGroupAndUnnamedOnesLeftOut)
{
    CAlbum album;
    album.counterGroupNames = {u"noyaux"_s, QString(), u"a, b = \"c\""_s, QString(), u"levures"_s};
    album.Save();
    EXPECT_EQ(Raw().value(u"counterGroupName1"_s).toString(), u"noyaux"_s);
    EXPECT_FALSE(Raw().contains(u"counterGroupName2"_s));
    EXPECT_EQ(Raw().value(u"counterGroupName5"_s).toString(), u"levures"_s);

    CAlbum loaded;
    loaded.Load();
    EXPECT_EQ(loaded.counterGroupNames, album.counterGroupNames);
    EXPECT_EQ(CAlbum::StoredCounterGroupNames(), album.counterGroupNames);

    // A group renamed to nothing leaves the file; a value that is not one text is no name.
    album.counterGroupNames[0].clear();
    album.Save();
    EXPECT_FALSE(Raw().contains(u"counterGroupName1"_s));
    Raw().setValue(u"counterGroupName2"_s, QStringList{u"x"_s, u"y"_s});
    Raw().setValue(u"counterGroupName4"_s, u"$HOME/cells"_s); // a name, not a folder
    loaded.Load();
    EXPECT_EQ(loaded.counterGroupNames,
              (CounterGroupNames{QString(), QString(), u"a, b = \"c\""_s, u"$HOME/cells"_s, u"levures"_s}));
}

TEST_F(CAlbumTest, DefaultFolderIsNotStoredIgnoringCase)
{
    CAlbum album;
    album.libraryPath = u"/somewhere/else"_s;
    album.Save();
    // The key has to exist first: the first pass of the loop then shows that Save removes it, and
    // the second that the upper-case spelling does not bring it back.
    ASSERT_TRUE(Raw().contains(u"libraryPath"_s));

    for (const QString& path : {album.defaultLibraryPath, album.defaultLibraryPath.toUpper()}) {
        album.libraryPath = path;
        album.Save();
        EXPECT_FALSE(Raw().contains(u"libraryPath"_s)) << path.toStdString();
    }
}

TEST_F(CAlbumTest, HomeFolderIsStoredAsVariable)
{
    const QString home = KnownFolders::Home();
    QDir(home).mkpath(u"zelvio-test-library"_s);
    CAlbum album;
    album.libraryPath = home + u"/zelvio-test-library"_s;
    album.Save();
    // The home part is replaced by the literal text $HOME, which Load expands again below.
    EXPECT_EQ(Raw().value(u"libraryPath"_s).toString(), u"$HOME/zelvio-test-library"_s);

    CAlbum loaded;
    loaded.Load();
    EXPECT_EQ(loaded.libraryPath, home + u"/zelvio-test-library"_s);
    // Reached even when an expectation above fails, since EXPECT does not leave the test. rmdir
    // removes only an empty folder.
    QDir(home).rmdir(u"zelvio-test-library"_s);
}

// A stored folder is the library as the user chose it, there or not (made when the window
// shows it); only a value that names no folder gives the default.
TEST_F(CAlbumTest, StoredFolderIsKeptAsChosen)
{
    QTemporaryDir scratch;
    QFile blocker(scratch.path() + u"/file"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        QString stored;
        bool kept;
    } cases[] = {
        {scratch.path() + u"/a/b/library"_s, true},
        {blocker.fileName() + u"/below"_s, true},
        {QString(), false},
        {u"relative/lib"_s, false},
    };
    for (const auto& c : cases) {
        {
            QSettings raw = Raw();
            raw.setValue(u"libraryPath"_s, c.stored);
        }
        CAlbum album;
        album.Load();
        EXPECT_EQ(album.libraryPath, c.kept ? c.stored : album.defaultLibraryPath) << c.stored.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + u"/a"_s)) << "reading the settings makes no folder";
    EXPECT_FALSE(QFileInfo::exists(u"relative"_s));
}

// The library folder is made with its parents; what stands in the way is named.
TEST(MakeLibraryFolder, MakesTheFolderOrSaysWhyNot)
{
    InterfaceLanguage french(false);
    QTemporaryDir scratch;
    QFile blocker(scratch.path() + u"/file"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString notAFolder = blocker.fileName() + u" n'est pas un dossier."_s;
    const struct {
        QString path;
        QString cause;
    } cases[] = {
        {scratch.path(), QString()},
        {scratch.path() + u"/a/b/library"_s, QString()},
        {blocker.fileName(), notAFolder},
        {blocker.fileName() + u"/below/library"_s, notAFolder},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeLibraryFolder(c.path), c.cause) << c.path.toStdString();
        EXPECT_EQ(QFileInfo(c.path).isDir(), c.cause.isEmpty()) << c.path.toStdString();
    }
    if (geteuid() != 0) { // nothing is read-only to root
        const QString locked = scratch.path() + u"/locked"_s;
        ASSERT_TRUE(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(MakeLibraryFolder(locked + u"/library"_s), UiString(Str::NoPermissionToWrite));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(CAlbumTest, NumbersOfTheWrongTypeOrSizeAreIgnored)
{
    {
        QSettings raw = Raw();
        raw.setValue(u"frameX"_s, u"abc"_s);
        raw.setValue(u"frameY"_s, u"99999999999"_s);
        raw.setValue(u"frameWidth"_s, u"4294967295"_s); // an unsigned 32-bit value reads back as -1
        raw.setValue(u"frameHeight"_s, QStringList{u"1"_s, u"2"_s});
        raw.setValue(u"frameMaximized"_s, QByteArray("\x01\x00\x00\x00", 4));
        raw.setValue(u"language"_s, u" 1 "_s);
        raw.setValue(u"showCaptureConfirmation"_s, u"-2147483649"_s);
    }
    CAlbum album;
    // A value other than the default shows that unreadable text leaves the field as it was, rather
    // than resetting it to 0.
    album.frameX = 7;
    album.Load();
    EXPECT_EQ(album.frameX, 7);
    EXPECT_EQ(album.frameY, 0);
    EXPECT_EQ(album.frameWidth, -1);
    EXPECT_EQ(album.frameHeight, 0);
    EXPECT_EQ(album.frameMaximized, 0);
    EXPECT_EQ(album.language, 1);
    // The stored number is one below the smallest 32-bit integer, so it is ignored and the default
    // 1 stays.
    EXPECT_EQ(album.showCaptureConfirmation, 1);
}

} // namespace

namespace {

// The latest first, one entry per file, ten at most; the home folder is stored as
// "$HOME" so a renamed home keeps the list.
TEST_F(CAlbumTest, RecentFilesKeepTheirOrderAndLimitAndRoundTrip)
{
    CAlbum album;
    album.Load();
    ASSERT_TRUE(album.recentFiles.isEmpty());
    for (int i = 1; i <= 11; ++i)
        album.AddRecentFile(u"/data/p%1.png"_s.arg(i));
    ASSERT_EQ(album.recentFiles.size(), CAlbum::kMaxRecentFiles);
    EXPECT_EQ(album.recentFiles.front(), u"/data/p11.png"_s);
    EXPECT_EQ(album.recentFiles.back(), u"/data/p2.png"_s); // p1 fell off
    album.AddRecentFile(u"/data/p5.png"_s);
    EXPECT_EQ(album.recentFiles.front(), u"/data/p5.png"_s);
    EXPECT_EQ(album.recentFiles.count(u"/data/p5.png"_s), 1);
    EXPECT_EQ(album.recentFiles.size(), CAlbum::kMaxRecentFiles);
    album.AddRecentFile(u"/data/two\nlines.png"_s); // cannot be stored a path a line
    album.AddRecentFile(QDir::homePath() + u"/cells.zelv"_s);
    album.RemoveRecentFile(u"/data/p3.png"_s); // the oldest once cells.zelv pushed p2 off
    EXPECT_EQ(album.modified, 1);
    album.Save();
    EXPECT_TRUE(Raw().value(u"recentFiles"_s).toString().startsWith(u"$HOME/cells.zelv\n/data/p5.png\n"_s));

    CAlbum loaded;
    loaded.Load();
    EXPECT_EQ(loaded.recentFiles, album.recentFiles);
    EXPECT_EQ(loaded.recentFiles.size(), 9);

    album.recentFiles.clear();
    album.Save();
    EXPECT_FALSE(Raw().contains(u"recentFiles"_s));
}

} // namespace
