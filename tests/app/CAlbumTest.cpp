/*
 * Checks how CAlbum moves its fields to and from the per-user settings store. A test either lets
 * an album save and then looks at the raw keys, or plants raw keys and then lets an album load
 * them. Both sides have to name the same organisation and application, or the raw view would show
 * a different store. The fixture empties that store around the test body, so the tests can run in
 * any order.
 */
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
    EXPECT_EQ(album.libraryPath, KnownFolders::Documents());
    EXPECT_EQ(album.defaultLibraryPath, album.libraryPath);
    // Without this line the two comparisons above would also pass if the paths were empty.
    EXPECT_FALSE(album.libraryPath.isEmpty());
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

TEST_F(CAlbumTest, StoredFolderIsCreatedOrIgnored)
{
    QTemporaryDir scratch;
    const QString missing = scratch.path() + u"/a/b/library"_s;
    {
        // The block ends the object's life, and so writes the value out, before Load reads it.
        QSettings raw = Raw();
        raw.setValue(u"libraryPath"_s, missing);
    }
    CAlbum album;
    album.Load();
    EXPECT_EQ(album.libraryPath, missing);
    // Three levels, a, b and library, were missing and had to be made.
    EXPECT_TRUE(QFileInfo(missing).isDir());

    // A file where the folder should be, an empty or a relative path: the default stays.
    QFile blocker(scratch.path() + u"/file"_s);
    // Opening for writing is enough to create the file; it stays empty.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& stored : {blocker.fileName(), blocker.fileName() + u"/below"_s, QString(), u"relative/lib"_s}) {
        {
            QSettings raw = Raw();
            raw.setValue(u"libraryPath"_s, stored);
        }
        CAlbum fallback;
        fallback.Load();
        EXPECT_EQ(fallback.libraryPath, fallback.defaultLibraryPath) << stored.toStdString();
    }
    // The relative path must not have been created under the working directory either.
    EXPECT_FALSE(QFileInfo::exists(u"relative"_s));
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
