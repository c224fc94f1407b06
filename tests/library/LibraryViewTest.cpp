#include "TestSupport.h"
#include "imaging/SeriesFixtures.h"

#include "app/CommandLine.h"

#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "library/LibraryFilter.h"
#include "library/LibraryView.h"
#include "platform/NativePath.h"
#include "library/ThumbnailCache.h"
#include "library/ThumbnailLoader.h"
#include "pixels/DibImage.h"
#include "prompts/ScriptedPrompts.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QLoggingCategory>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An upper limit, not a delay: WaitFor returns as soon as its condition holds, so only a failing
// test takes this long.
constexpr int kWaitMs = 10000;

bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

class LibraryViewTest : public ::testing::Test {
protected:
    // Thumbnails go to a cache of the test's own; the loader looks it up as it starts work.
    LibraryViewTest() { qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path())); }

    QString Touch(const QString& name, const QByteArray& content = "x")
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(content);
        return file.fileName();
    }
    QString Picture(const QString& name, int width = 64, int height = 48)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(picture.save(path, "JPEG"));
        return path;
    }
    // Shows the view on the temporary folder and waits for its listing.
    void Show(int width = 900, int height = 700)
    {
        m_view.resize(width, height);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        m_view.SetFolder(m_dir.path());
        ASSERT_TRUE(WaitFor([&] { return m_view.Loaded(); }));
        // The listing comes first, the files' details (and so the rows) just after.
        const QFileInfoList entries = QDir(m_dir.path()).entryInfoList(m_patterns, QDir::Files | QDir::System);
        const int files = int(std::count_if(entries.cbegin(), entries.cend(), [](const QFileInfo& f) { return f.isFile(); }));
        ASSERT_TRUE(WaitFor([&] { return m_view.FileNames().size() >= files; }));
        QCoreApplication::processEvents();
    }
    bool ShowsExactly(const QStringList& names)
    {
        return WaitFor([&] { return m_view.FileNames() == names; });
    }
    qint64 Modified(const QString& name) const
    {
        return QFileInfo(m_dir.filePath(name)).lastModified().toMSecsSinceEpoch();
    }

    const QStringList m_patterns{u"*.jpg"_s, u"*.png"_s, u"*.mp4"_s};
    // False selects French, the language of the texts expected below.
    InterfaceLanguage m_french{false};
    ScriptedPrompts m_prompts;
    QTemporaryDir m_cacheHome;
    QTemporaryDir m_dir;
    LibraryView m_view;
};

TEST_F(LibraryViewTest, ShowsOnlyFilesOfTheOpenedKindsIgnoringCase)
{
    struct NameCase {
        const char16_t* name;
        bool shown;
    };
    // The mixed upper and lower case checks that extensions match in any case. photo.jpg.txt and
    // photo.jpgx check that only the last extension counts, and that it must match as a whole.
    const NameCase names[] = {
        {u"photo.JPG", true},   {u"clip.mp4", true},       {u"scan.Tiff", true},  {u"film.WmV", true},
        {u"page.ZELV", true},   {u"old.jfif", true},       {u"raw.mp4v", true},   {u"notes.txt", false},
        {u"old.tvi", false},    {u"OLD2.TVI", false},      {u"noextension", false}, {u"photo.jpg.txt", false},
        {u"photo.jpgx", false},
    };
    QStringList expected;
    for (const NameCase& c : names) {
        Touch(QString::fromUtf16(c.name));
        if (c.shown)
            expected.append(QString::fromUtf16(c.name));
    }
    // A subfolder is never shown, even one named like a picture.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder.jpg"_s));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"sub"_s));
    Show();
    // Both sides are sorted the same way, so this test does not depend on the view's own order,
    // which has a test of its own.
    expected.sort(Qt::CaseInsensitive);
    auto shown = [&] {
        QStringList names = m_view.FileNames();
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    EXPECT_TRUE(WaitFor([&] { return shown() == expected; }));
    // Repeats the condition just waited for, because a failure here prints both lists.
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(m_view.PlaceholderText(), QString());
}

// By name, ignoring case, numbers compared as numbers (as the desktop's file
// managers sort): plain character order would differ on both counts.
TEST_F(LibraryViewTest, SortsByNameAscending)
{
    for (const QString& name : {u"b10.jpg"_s, u"a1.png"_s, u"B9.jpg"_s, u"A2.zelv"_s, u"c.mp4"_s})
        Touch(name);
    Show();
    EXPECT_TRUE(ShowsExactly({u"a1.png"_s, u"A2.zelv"_s, u"B9.jpg"_s, u"b10.jpg"_s, u"c.mp4"_s}))
        << m_view.FileNames().join(u' ').toStdString();
}

TEST(LibraryNameOrder, NumbersByValueTheRestIgnoringCase)
{
    // The first name must come before the second.
    struct OrderCase {
        const char16_t* first;
        const char16_t* second;
    };
    // Each pair in order; plain character order would swap most of them.
    const OrderCase cases[] = {
        {u"b9.jpg", u"b10.jpg"},
        {u"img_2.jpg", u"IMG_10.jpg"},
        {u"a.jpg", u"a1.jpg"},
        {u"9", u"10"},
        {u"p7x", u"p07y"},                               // zeros do not count...
        {u"p007", u"p7"},                                // ...unless all else is equal
        {u"A.jpg", u"a.jpg"},                            // equal ignoring case: still one order
        {u"a99999999999999999999", u"a100000000000000000000"}, // past 64 bits
        {u"20240305_image.jpg", u"20240305_image (2).jpg"},
        {u"20240305_image (2).jpg", u"20240305_image (10).jpg"},
    };
    // Each pair is compared both ways round: a sort needs the two answers to have opposite signs.
    // For p7x and p07y the numbers are equal, so x before y decides; for p007 and p7 nothing else
    // differs, and the leading zeros settle it.
    for (const OrderCase& c : cases) {
        const QString first = QString::fromUtf16(c.first), second = QString::fromUtf16(c.second);
        EXPECT_LT(LibraryFilter::CompareNames(first, second), 0) << first.toStdString() << " < " << second.toStdString();
        EXPECT_GT(LibraryFilter::CompareNames(second, first), 0) << second.toStdString() << " > " << first.toStdString();
    }
    EXPECT_EQ(LibraryFilter::CompareNames(u"same.jpg", u"same.jpg"), 0);
}

TEST_F(LibraryViewTest, FollowsChangesMadeByOtherPrograms)
{
    // Files it does not show leave the page as empty as no file at all.
    Touch(u"notes.txt"_s);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"sub"_s));
    Show();
    EXPECT_EQ(m_view.PlaceholderText(),
              u"La bibliothèque est vide. Pour modifier l'emplacement de la bibliothèque, cliquez sur Options dans le menu Outils."_s);

    // Created while the view is already open, so it can appear only if the view follows the
    // folder.
    Picture(u"capture.jpg"_s);
    EXPECT_TRUE(ShowsExactly({u"capture.jpg"_s}));
    EXPECT_EQ(m_view.PlaceholderText(), QString());

    ASSERT_TRUE(QFile::rename(m_dir.filePath(u"capture.jpg"_s), m_dir.filePath(u"renamed.png"_s)));
    // The same file under a new name: the old name must go as the new one comes, since the whole
    // list is compared.
    EXPECT_TRUE(ShowsExactly({u"renamed.png"_s}));
    // Renamed to a kind it does not open: gone from the page.
    ASSERT_TRUE(QFile::rename(m_dir.filePath(u"renamed.png"_s), m_dir.filePath(u"renamed.txt"_s)));
    EXPECT_TRUE(ShowsExactly({}));
    // Waited for, as the text may return a little after the last name has gone.
    EXPECT_TRUE(WaitFor([&] { return m_view.PlaceholderText() == UiString(Str::LibraryEmpty); }));

    Touch(u"clip.mp4"_s);
    EXPECT_TRUE(ShowsExactly({u"clip.mp4"_s}));
    ASSERT_TRUE(QFile::remove(m_dir.filePath(u"clip.mp4"_s)));
    EXPECT_TRUE(ShowsExactly({}));
}

TEST_F(LibraryViewTest, AFolderThatCannotBeShownSaysSoAndTheNextOneShows)
{
    const QString missing = m_dir.filePath(u"missing"_s);
    // A path that exists but is a file, next to one that does not exist and an empty one: three
    // ways for a folder to be unusable.
    const QString notAFolder = Touch(u"photo.jpg"_s);
    Show();
    for (const QString& folder : {missing, notAFolder, QString()}) {
        m_view.SetFolder(folder);
        // Checked without waiting: names and selection of the folder shown before must be gone
        // when SetFolder returns, or the keys below could act on them.
        EXPECT_EQ(m_view.FileNames(), QStringList()) << folder.toStdString();
        EXPECT_EQ(m_view.SelectedPaths(), QStringList()) << folder.toStdString();
        const QString text = m_view.PlaceholderText();
        EXPECT_TRUE(text.startsWith(u"Le dossier de la bibliothèque "_s + folder + u" est introuvable"_s))
            << text.toStdString();
        // Nothing to act on: the keys do nothing.
        QTest::keyClick(&m_view, Qt::Key_Delete);
        QTest::keyClick(m_view.viewport(), Qt::Key_Return);
    }
    // photo.jpg was listed before the loop, so a Delete acting on the old listing would have
    // removed it.
    EXPECT_TRUE(QFileInfo::exists(notAFolder));

    // A failed folder must not leave the view stuck: the same view has to list a good one
    // afterwards.
    m_view.SetFolder(m_dir.path());
    EXPECT_TRUE(ShowsExactly({u"photo.jpg"_s}));
    EXPECT_EQ(m_view.PlaceholderText(), QString());
}

TEST_F(LibraryViewTest, AFolderRemovedWhileShownEmptiesThePageAndComesBackWhenMadeAgain)
{
    const QString folder = m_dir.filePath(u"library"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + u"/a.png"_s));
    Show();
    m_view.SetFolder(folder);
    ASSERT_TRUE(ShowsExactly({u"a.png"_s}));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(WaitFor([&] { return m_view.FileNames().isEmpty() && !m_view.PlaceholderText().isEmpty(); }));
    EXPECT_TRUE(m_view.PlaceholderText().startsWith(u"Le dossier de la bibliothèque "_s + folder + u" est introuvable"_s))
        << m_view.PlaceholderText().toStdString();

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + u"/b.png"_s));
    EXPECT_TRUE(ShowsExactly({u"b.png"_s}));
    EXPECT_EQ(m_view.PlaceholderText(), QString());
}

TEST_F(LibraryViewTest, DoubleClickAndEnterAskToOpenTheFile)
{
    const QString photo = Picture(u"photo.jpg"_s);
    const QString clip = Touch(u"clip.mp4"_s);
    Show();
    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);

    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, m_view.ItemRect(u"photo.jpg"_s).center());
    ASSERT_EQ(opened.size(), 1);
    // takeFirst also empties the spy, so the next count starts from zero again.
    EXPECT_EQ(opened.takeFirst().at(0).toString(), photo);

    ASSERT_TRUE(m_view.SelectFile(u"clip.mp4"_s));
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toString(), clip);

    // A double click beside the items opens nothing.
    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, QPoint(m_view.viewport()->width() - 5, m_view.viewport()->height() - 5));
    EXPECT_EQ(opened.size(), 0);
}

TEST_F(LibraryViewTest, ContextMenuOpensWithTheProgramByDefault)
{
    const QString photo = Picture(u"photo.jpg"_s);
    Picture(u"other.jpg"_s);
    Show();
    ASSERT_TRUE(m_view.SelectFile(u"photo.jpg"_s));
    for (const bool english : {false, true}) {
        InterfaceLanguage language(english);
        QMenu menu;
        m_view.FillContextMenu(menu);
        ASSERT_NE(menu.defaultAction(), nullptr);
        EXPECT_EQ(menu.defaultAction(), menu.actions().front());
        EXPECT_EQ(menu.defaultAction()->text(), english ? u"Open with Zelvio"_s : u"Ouvrir avec Zelvio"_s);
    }
    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);
    QMenu menu;
    m_view.FillContextMenu(menu);
    menu.defaultAction()->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().at(0).toString(), photo);

    // Two files: what acts on one file is greyed, copy and trash are not.
    ASSERT_TRUE(m_view.SelectFile(u"other.jpg"_s, QItemSelectionModel::Select));
    QMenu two;
    m_view.FillContextMenu(two);
    QStringList enabled;
    for (QAction* action : two.actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->text());
    EXPECT_EQ(enabled, (QStringList{UiString(Str::ShowInFileManager), UiString(Str::FuseFocusSeries),
                                    UiString(Str::StitchMosaic), UiString(Str::Copy), UiString(Str::MoveToTrash)}));
}

TEST_F(LibraryViewTest, DesktopOpeningFailuresAreReported)
{
    Picture(u"photo.jpg"_s);
    Show();
    QList<QUrl> asked;
    // Stands in for the desktop: it records what would be opened and answers false, which the view
    // must treat as a failure.
    m_view.SetUrlOpener([&](const QUrl& url) {
        asked.append(url);
        return false;
    });
    ASSERT_TRUE(m_view.SelectFile(u"photo.jpg"_s));
    m_view.OpenWithDefaultProgram();
    m_view.ShowInFileManager();
    // The first call asks for the file itself, the second for the folder that holds it.
    EXPECT_EQ(asked, (QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath(u"photo.jpg"_s)), QUrl::fromLocalFile(m_dir.path())}));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 2u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'ouvrir le fichier photo.jpg"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].icon, PromptIcon::Error);

    // An opener that succeeds must add no message, so the count stays at the two from before.
    m_view.SetUrlOpener([](const QUrl&) { return true; });
    m_view.OpenWithDefaultProgram();
    EXPECT_EQ(m_prompts.askedDialogs.size(), 2u);
}

TEST_F(LibraryViewTest, DeleteMovesTheSelectedFilesToTheTrash)
{
    // Each file contains its own name, so that the copies in the trash can be told apart by
    // content.
    for (const QString& name : {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s})
        Touch(name, name.toUtf8());
    // The trash lives in the data folder, which a desktop always has.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files/"_s;
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
    Show();
    ASSERT_TRUE(m_view.SelectFile(u"a.jpg"_s));
    // Select adds to the selection; without that flag SelectFile would leave c.jpg alone selected.
    ASSERT_TRUE(m_view.SelectFile(u"c.jpg"_s, QItemSelectionModel::Select));
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Delete);
    EXPECT_TRUE(ShowsExactly({u"b.jpg"_s}));
    // Moving to the trash asks nothing and, when it succeeds, reports nothing.
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
    // In the trash, whole, not deleted.

    EXPECT_EQ(TestSupport::ReadAll(trash + u"a.jpg"_s), QByteArray("a.jpg"));
    EXPECT_EQ(TestSupport::ReadAll(trash + u"c.jpg"_s), QByteArray("c.jpg"));
}

TEST_F(LibraryViewTest, AFileThatCannotGoToTheTrashIsNamed)
{
    const QString gone = Touch(u"gone.jpg"_s);
    Touch(u"kept.jpg"_s);
    Show();
    ASSERT_TRUE(m_view.SelectFile(u"gone.jpg"_s));
    ASSERT_TRUE(m_view.SelectFile(u"kept.jpg"_s, QItemSelectionModel::Select));
    // Removed behind the view's back before it has heard of it.
    ASSERT_TRUE(QFile::remove(gone));
    // Called straight after the removal, with no waiting in between: once events run, the view
    // could learn that gone.jpg has left and the case would not arise.
    m_view.MoveSelectionToTrash();
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible de mettre le fichier gone.jpg à la corbeille"_s);
    // kept.jpg has gone too: one file that fails does not stop the others, and only the failed one
    // was reported.
    EXPECT_TRUE(ShowsExactly({}));
}

TEST_F(LibraryViewTest, CopyPutsTheSelectedFilesOnTheClipboard)
{
    Touch(u"a.jpg"_s);
    Touch(u"b.png"_s);
    Touch(u"c.png"_s);
    Show();
    ASSERT_TRUE(m_view.SelectFile(u"a.jpg"_s));
    ASSERT_TRUE(m_view.SelectFile(u"c.png"_s, QItemSelectionModel::Select));
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // b.png lies between the two selected files in the list and must not be copied.
    const QList<QUrl> urls{QUrl::fromLocalFile(m_dir.filePath(u"a.jpg"_s)), QUrl::fromLocalFile(m_dir.filePath(u"c.png"_s))};
    QStringList copied;
    for (const QUrl& url : data->urls())
        copied.append(url.toString());
    EXPECT_EQ(copied, (QStringList{urls[0].toString(), urls[1].toString()}));
    // The form file managers read when pasting: the word copy, then one encoded URI per line, with
    // no line break after the last.
    EXPECT_EQ(data->data(u"x-special/gnome-copied-files"_s),
              "copy\n" + urls[0].toEncoded() + "\n" + urls[1].toEncoded());
}

TEST_F(LibraryViewTest, RenamesInPlaceAndNeverOverAnotherFile)
{
    struct RenameCase {
        const char16_t* name;
        const char16_t* typed; // replaces the name without its extension
        const char16_t* result; // the file's name afterwards
        bool reported;
    };
    const RenameCase cases[] = {
        {u"photo1.jpg", u"renamed", u"renamed.jpg", false},
        {u"photo2.jpg", u"other", u"photo2.jpg", true}, // other.jpg exists
        {u"photo3.jpg", u"a/b", u"photo3.jpg", true},
    };
    // Its content differs from that of the files being renamed, so an overwrite would show.
    Touch(u"other.jpg"_s, "other");
    for (const RenameCase& c : cases)
        Touch(QString::fromUtf16(c.name), QString::fromUtf16(c.name).toUtf8());
    Show();
    for (const RenameCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QString result = QString::fromUtf16(c.result);
        // Emptied for each case, so that the count at the end belongs to this rename alone.
        m_prompts.askedDialogs.clear();
        ASSERT_TRUE(m_view.SelectFile(name));
        m_view.setFocus();
        QTest::keyClick(&m_view, Qt::Key_F2);
        // A QPointer turns null when the editor is destroyed, which is how the wait below sees
        // that editing has ended.
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << name.toStdString();
        // Only the name without its extension is selected, photo1 of photo1.jpg, so the typed text
        // replaces that part and .jpg stays. The last 4 characters are cut, so names in the table
        // need a three-letter extension.
        EXPECT_TRUE(WaitFor([&] { return editor->selectedText() == name.chopped(4); })) << editor->selectedText().toStdString();
        QTest::keyClicks(editor, QString::fromUtf16(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !editor; }));
        EXPECT_TRUE(WaitFor([&] {
            const QStringList shown = m_view.FileNames();
            // After a successful rename the old name must also be gone. After a refused one result
            // equals name, and it is enough that the name is still there.
            return shown.contains(result) && (result == name || !shown.contains(name));
        })) << name.toStdString();
        // Each file was filled with its first name, so this proves that the file found is the one
        // renamed, or left alone, and not another.
        EXPECT_EQ(TestSupport::ReadAll(m_dir.filePath(result)), name.toUtf8());
        EXPECT_EQ(TestSupport::ReadAll(m_dir.filePath(u"other.jpg"_s)), QByteArray("other"));
        ASSERT_EQ(m_prompts.askedDialogs.size(), c.reported ? 1u : 0u) << name.toStdString();
        if (c.reported) {
            EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible de renommer le fichier "_s + name);
        }
    }
}

// Adds an EXIF block whose orientation says "turn 90° clockwise to show".
QByteArray WithExifOrientation6(QByteArray jpeg)
{
    // The segment's length, 0022 or 34, counts itself and all that follows: 2 + 6 + 8 + 2 + 12 + 4
    // bytes. Adding an entry means changing it too.
    const QByteArray exif = QByteArray::fromHex("FFE10022"
                                                "457869660000"       // Exif
                                                "4D4D002A00000008"   // big-endian TIFF header
                                                "0001"               // one entry
                                                "011200030000000100060000" // orientation 6
                                                "00000000");
    // Two bytes in, just after the marker that opens every JPEG, which has to stay first.
    return jpeg.insert(2, exif);
}

TEST_F(LibraryViewTest, ThumbnailsFitTheSquareUprightWithoutEnlarging)
{
    struct SizeCase {
        QSize stored;
        QSize thumbnail;
    };
    // The longer side is brought down to 256 and the other follows: 2592 × 1944 gives 256 and 1944
    // × 256 / 2592 = 192. 256 and 257 test both sides of the limit, and 100 × 50 stays as it is.
    const SizeCase cases[] = {
        {{1000, 500}, {256, 128}}, {{256, 256}, {256, 256}}, {{257, 257}, {256, 256}},
        {{100, 50}, {100, 50}},    {{2592, 1944}, {256, 192}},
    };
    for (const SizeCase& c : cases) {
        const QString path = Picture(u"p.jpg"_s, c.stored.width(), c.stored.height());
        EXPECT_EQ(ThumbnailLoader::Make(path).size(), c.thumbnail) << c.stored.width() << "x" << c.stored.height();
    }
    const QString turned = Picture(u"turned.jpg"_s, 400, 200);
    // Read before the file is opened for writing, which empties it.
    const QByteArray bytes = TestSupport::ReadAll(turned);
    QFile file(turned);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WithExifOrientation6(bytes));
    file.close();
    // Stored as 400 × 200, shown upright as 200 × 400, then halved and more to 128 × 256. Without
    // the turn it would be 256 × 128.
    EXPECT_EQ(ThumbnailLoader::Make(turned).size(), QSize(128, 256));
    EXPECT_TRUE(ThumbnailLoader::Make(Touch(u"broken.jpg"_s, "not a picture")).isNull());

    // A document shows its page, margins included: 600 × 600 around a 400 × 300 image.
    CDoc document;
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(400, 300, 24));
    // The document takes ownership; image is empty from here on.
    document.PushImage(std::move(image));
    const QString page = m_dir.filePath(u"page.zelv"_s);
    ASSERT_TRUE(document.Write(page));
    // The square tells the page from the bare image, which would give 256 × 192.
    EXPECT_EQ(ThumbnailLoader::Make(page).size(), QSize(256, 256));
    EXPECT_TRUE(ThumbnailLoader::Make(Touch(u"broken.zelv"_s, "<zelv")).isNull());
}

// What the document shows of a picture, brought to its thumbnail's size; null when it does not open.
QImage FullDecodeScaled(const QString& path)
{
    CMyImage full;
    if (!full.LoadFile(path))
        return {};
    const QImage upright = DibToImage(full.Header(), full.Bits());
    if (upright.width() <= ThumbnailLoader::kSize && upright.height() <= ThumbnailLoader::kSize)
        return upright;
    return upright.scaled(ThumbnailLoader::kSize, ThumbnailLoader::kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

struct Difference {
    double mean = 0; // per channel
    int max = 0;
};

Difference Compare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    Difference d;
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            for (const int diff : {qAbs(qRed(p[col]) - qRed(q[col])), qAbs(qGreen(p[col]) - qGreen(q[col])),
                                   qAbs(qBlue(p[col]) - qBlue(q[col]))}) {
                sum += diff;
                d.max = qMax(d.max, diff);
            }
    }
    d.mean = double(sum) / (3.0 * qMax(1, x.width() * x.height()));
    return d;
}

// Every picture of the public suites, and camera-sized JPEGs (upright or turned by their
// orientation) that take the reduced read: the thumbnail is the document's picture scaled
// down, a picture that does not open has none. JPEG's reduced decode differs a little at
// fine detail; a wrongly decoded picture differs everywhere.
TEST_F(LibraryViewTest, ThumbnailsAreTheFullDecodeScaledDown)
{
    if (QStringLiteral(ZELVIO_CORPORA).isEmpty())
        GTEST_SKIP() << "the image test suites are not beside this checkout";
    QLoggingCategory::setFilterRules(u"qt.gui.imageio*=false\nqt.imageformats*=false"_s);
    struct Suite {
        const char* folder;
        bool damaged; // decoders may stop at different places: only whether it opens and its size
    };
    const Suite suites[] = {
        {"pngsuite", false},  {"pngsuite-libpng", false},       {"bmpsuite", false},
        {"gif", false},       {"jpeg/libjpeg-turbo", false},    {"jpeg/jpeg-decoder-reftest", false},
        {"tiff", false},      {"jpeg/jpeg-decoder-crashtest", true},
    };
    const QString corpora = QStringLiteral(ZELVIO_CORPORA);
    const QImage photo(corpora + u"/jpeg/jpeg-decoder-reftest/rgb.png"_s);
    ASSERT_FALSE(photo.isNull());
    const QString camera = m_dir.filePath(u"camera.jpg"_s), turned = m_dir.filePath(u"turned.jpg"_s);
    ASSERT_TRUE(photo.scaled(2592, 1728, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(camera, "JPEG", 90));
    QFile turnedFile(turned);
    ASSERT_TRUE(turnedFile.open(QIODevice::WriteOnly));
    turnedFile.write(WithExifOrientation6(TestSupport::ReadAll(camera)));
    turnedFile.close();

    const QStringList kinds = {u"*.png"_s, u"*.bmp"_s, u"*.gif"_s, u"*.jpg"_s, u"*.tif"_s, u"*.tiff"_s};
    QStringList files = {camera, turned};
    QList<bool> damaged = {false, false};
    for (const Suite& suite : suites) {
        const QString folder = corpora + u'/' + QLatin1String(suite.folder);
        ASSERT_TRUE(QDir(folder).exists()) << suite.folder;
        for (QDirIterator it(folder, kinds, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            files.append(it.next());
            damaged.append(suite.damaged);
        }
    }
    int compared = 0, failed = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        SCOPED_TRACE(path.toStdString());
        const QImage expected = FullDecodeScaled(path);
        ThumbnailLoader::Outcome outcome;
        const QImage thumbnail = ThumbnailLoader::Make(path, ThumbnailLoader::kSize, &outcome);
        ASSERT_EQ(thumbnail.isNull(), expected.isNull());
        EXPECT_EQ(outcome, expected.isNull() ? ThumbnailLoader::Outcome::Undecodable : ThumbnailLoader::Outcome::Made);
        if (expected.isNull()) {
            ++failed;
            continue;
        }
        ASSERT_EQ(thumbnail.size(), expected.size());
        if (damaged[i])
            continue;
        const Difference d = Compare(thumbnail, expected);
        EXPECT_LE(d.mean, 3.0);
        EXPECT_LE(d.max, 64);
        ++compared;
    }
    QLoggingCategory::setFilterRules(QString());
    EXPECT_GT(compared, 500);
    EXPECT_GT(failed, 10); // the suites' broken files
    EXPECT_EQ(ThumbnailLoader::Make(turned).size(), QSize(170, 256));
}

// Only what is on screen is made; a file changed on the disk gets a new thumbnail.
TEST_F(LibraryViewTest, MakesThumbnailsOfVisibleItemsAndRemakesChangedOnes)
{
    // Large enough that each needs scaling, and far more than fit the small window.
    for (int i = 0; i < 30; ++i)
        Picture(QString::asprintf("p%02d.jpg", i), 640, 480);
    Show(320, 320); // about one item on screen
    ThumbnailLoader& thumbnails = m_view.Thumbnails();
    const QString first = m_dir.filePath(u"p00.jpg"_s);
    const QString last = m_dir.filePath(u"p29.jpg"_s);
    ASSERT_TRUE(WaitFor([&] { return thumbnails.Holds(first, Modified(u"p00.jpg"_s)); }));
    // Waits until the loader is idle; otherwise the next check could pass merely because the last
    // thumbnail was still being made.
    ASSERT_TRUE(WaitFor([&] { return thumbnails.Busy() == 0; }));
    EXPECT_FALSE(thumbnails.Holds(last, Modified(u"p29.jpg"_s)));

    m_view.scrollToBottom();
    EXPECT_TRUE(WaitFor([&] { return thumbnails.Holds(last, Modified(u"p29.jpg"_s)); }));

    // Saved again as programs save, a new file renamed over the old one: its old picture no
    // longer serves.
    m_view.scrollToTop();
    const qint64 before = Modified(u"p00.jpg"_s);
    // The extension is not one the view shows, so the new file stays unseen until it takes the old
    // one's name.
    const QString replacement = Picture(u"p00.new"_s, 300, 300);
    QFile touched(replacement);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Five seconds on, so the two times differ even where the disk keeps only whole seconds.
    ASSERT_TRUE(touched.setFileTime(QDateTime::fromMSecsSinceEpoch(before + 5000), QFileDevice::FileModificationTime));
    touched.close();
    // std::rename replaces an existing file in one step, whereas QFile::rename refuses to when the
    // target exists.
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(first).constData()), 0);
    const qint64 after = Modified(u"p00.jpg"_s);
    ASSERT_NE(after, before);
    // Holds is asked with the new time, so the thumbnail made from the old content cannot satisfy
    // it.
    EXPECT_TRUE(WaitFor([&] { return thumbnails.Holds(first, after); }));
}

// A scroll that does not stop still gets the pictures of what it shows: thumbnails of items
// that came on screen appear while the view keeps moving, a few pixels every few ms.
TEST_F(LibraryViewTest, ThumbnailsComeWhileTheViewKeepsScrolling)
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names.append(QFileInfo(Picture(QString::asprintf("s%02d.jpg", i), 320, 240)).fileName());
    Show(600, 400);
    ThumbnailLoader& thumbnails = m_view.Thumbnails();
    const auto onScreen = [&](const QString& name) {
        return m_view.viewport()->rect().intersects(m_view.ItemRect(name));
    };
    QStringList first;
    for (const QString& name : names)
        if (onScreen(name))
            first.append(name);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(WaitFor([&] { return thumbnails.Busy() == 0; }));

    QScrollBar* bar = m_view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    int direction = 1;
    QElapsedTimer clock;
    clock.start();
    const auto cameWhileMoving = [&] {
        return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
            return !first.contains(name) && onScreen(name) && thumbnails.Holds(m_dir.filePath(name), Modified(name));
        });
    };
    bool came = false;
    while (!came && clock.elapsed() < kWaitMs) {
        if (bar->value() >= bar->maximum())
            direction = -1;
        else if (bar->value() <= bar->minimum())
            direction = 1;
        bar->setValue(bar->value() + 4 * direction);
        QTest::qWait(5);
        came = cameWhileMoving();
    }
    EXPECT_TRUE(came);
}

// The shared desktop cache, read and written as file managers do.
class LibraryCacheTest : public LibraryViewTest {
protected:
    // A fraction of a second past a whole one: the cache keeps whole seconds, cut, not rounded.
    static constexpr qint64 kStamp = 1'700'000'000'700;

    // Opening for both reading and writing keeps the content. Call it after the last write, which
    // would set the time anew. It returns the path so that it can wrap Picture.
    QString Stamped(const QString& path, qint64 msecs = kStamp)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime));
        return path;
    }
    QString CacheFolder() const { return m_cacheHome.path() + u"/thumbnails/large"_s; }
    // Where the standard puts a file's entry, worked out here from its URI by hand.
    QString EntryOf(const QString& name) const
    {
        // Only spaces are escaped here, so a test file's name must hold no other character that a
        // URI has to escape.
        const QByteArray uri = "file://" + QFile::encodeName(m_dir.path()) + '/' + name.toUtf8().replace(" ", "%20");
        return CacheFolder() + u'/'
            + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + u".png"_s;
    }
    // The thumbnail a view opened now shows, with nothing in its memory.
    QImage SeenByANewView(const QString& name)
    {
        // A view of its own has a loader of its own, so the picture comes from the cache on disk
        // or is made afresh. The view is closed again on return.
        LibraryView view;
        view.resize(900, 700);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.SetFolder(m_dir.path());
        const QString path = m_dir.filePath(name);
        QImage thumbnail;
        EXPECT_TRUE(WaitFor([&] { return view.Thumbnails().Holds(path, Modified(name)); })) << name.toStdString();
        view.Thumbnails().Lookup(path, Modified(name), thumbnail);
        return thumbnail;
    }
    static int Mode(const QString& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        // Keeps only the permission bits, leaving out the file type that st_mode also carries.
        return int(status.st_mode & 0777);
    }
};

TEST_F(LibraryCacheTest, StoresThumbnailsUnderTheFileUriWithItsTimePrivately)
{
    Stamped(Picture(u"a b.jpg"_s, 640, 480));
    CDoc document;
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(40, 30, 24));
    document.PushImage(std::move(image));
    ASSERT_TRUE(document.Write(m_dir.filePath(u"page.zelv"_s)));
    Stamped(m_dir.filePath(u"page.zelv"_s));
    Touch(u"clip.mp4"_s);
    Show();
    for (const QString& name : {u"a b.jpg"_s, u"page.zelv"_s}) {
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(EntryOf(name)); })) << name.toStdString();
        const QImage entry = QImageReader(EntryOf(name), "png").read();
        EXPECT_EQ(entry.text(u"Thumb::URI"_s), QString::fromLatin1(ThumbnailCache::UriOf(m_dir.filePath(name))));
        EXPECT_TRUE(entry.text(u"Thumb::URI"_s).endsWith(u"/a%20b.jpg"_s) || name == u"page.zelv"_s);
        EXPECT_EQ(entry.text(u"Thumb::MTime"_s), u"1700000000"_s);
        EXPECT_EQ(entry.text(u"Thumb::Size"_s), QString::number(QFileInfo(m_dir.filePath(name)).size()));
        EXPECT_EQ(qMax(entry.width(), entry.height()), 256) << name.toStdString();
        EXPECT_EQ(Mode(EntryOf(name)), 0600);
    }
    ASSERT_TRUE(WaitFor([&] { return m_view.Thumbnails().Busy() == 0; }));
    // The film icon stands for the video: nothing stored for it, and no half-written entry left.
    EXPECT_EQ(QDir(CacheFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(Mode(CacheFolder()), 0700);
    EXPECT_EQ(Mode(m_cacheHome.path() + u"/thumbnails"_s), 0700);
}

TEST_F(LibraryCacheTest, ASecondVisitReadsTheCacheUntilTheFileChanges)
{
    const QString path = Stamped(Picture(u"p.jpg"_s, 640, 480));
    const QColor picture = SeenByANewView(u"p.jpg"_s).pixelColor(10, 10);
    ASSERT_TRUE(QFileInfo::exists(EntryOf(u"p.jpg"_s)));

    // A marker painted into the stored entry, its keys kept, shows only if the entry is read.
    const auto repaint = [&](const QColor& colour) {
        QImage stored(EntryOf(u"p.jpg"_s), "png");
        ASSERT_FALSE(stored.isNull());
        stored.fill(colour); // the keys stay with the image
        ASSERT_TRUE(stored.save(EntryOf(u"p.jpg"_s), "png"));
    };
    repaint(Qt::red);
    EXPECT_EQ(SeenByANewView(u"p.jpg"_s).pixelColor(10, 10), QColor(Qt::red));

    // Changed by less than a second, then by one: only the new whole second makes a new thumbnail.
    Stamped(path, kStamp + 200);
    EXPECT_EQ(SeenByANewView(u"p.jpg"_s).pixelColor(10, 10), QColor(Qt::red));
    Stamped(path, kStamp + 300);
    EXPECT_EQ(SeenByANewView(u"p.jpg"_s).pixelColor(10, 10), picture);
    const QImage rewritten = QImageReader(EntryOf(u"p.jpg"_s), "png").read();
    EXPECT_EQ(rewritten.text(u"Thumb::MTime"_s), u"1700000001"_s);
    EXPECT_EQ(rewritten.pixelColor(10, 10), picture);

    // An entry made for another file under the same name is not taken either, nor one of
    // another size (written again within the second); one without a size is.
    const QString size = QString::number(QFileInfo(path).size());
    for (const auto& [key, value, taken] : {std::tuple{u"Thumb::URI"_s, u"file:///elsewhere/p.jpg"_s, false},
                                            std::tuple{u"Thumb::Size"_s, size + u'0', false},
                                            std::tuple{u"Thumb::Size"_s, QString(), true}}) {
        repaint(Qt::red);
        {
            QImage stored(EntryOf(u"p.jpg"_s));
            ASSERT_EQ(stored.text(u"Thumb::MTime"_s), u"1700000001"_s);
            ASSERT_EQ(stored.text(u"Thumb::Size"_s), size);
            stored.setText(key, value);
            ASSERT_TRUE(stored.save(EntryOf(u"p.jpg"_s), "png"));
        }
        EXPECT_EQ(SeenByANewView(u"p.jpg"_s).pixelColor(10, 10), taken ? QColor(Qt::red) : picture)
            << key.toStdString() << " " << value.toStdString();
        // Made again or not, the entry ends with the picture and its size.
        ASSERT_TRUE(WaitFor([&] { return QImage(EntryOf(u"p.jpg"_s)).text(u"Thumb::Size"_s) == size || taken; }));
    }
}

// Storing comes after the screen's pictures; closing the page at once must not lose it.
TEST_F(LibraryCacheTest, ThumbnailsShownAreStoredEvenIfThePageClosesAtOnce)
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names.append(QFileInfo(Picture(QString::asprintf("p%02d.jpg", i), 640, 480)).fileName());
    {
        LibraryView view;
        // Large enough to show the 12 items together: only visible ones get a thumbnail, and the
        // wait below needs them all.
        view.resize(1600, 1200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.SetFolder(m_dir.path());
        // Holds speaks of the loader's memory, not of the disk, so the view is closed while
        // entries may still be waiting to be stored.
        ASSERT_TRUE(WaitFor([&] {
            return std::all_of(names.cbegin(), names.cend(), [&](const QString& name) {
                return view.Thumbnails().Holds(m_dir.filePath(name), Modified(name));
            });
        }));
    }
    // No waiting here: the view was destroyed at the end of the block above, and by then its
    // entries must be on the disk.
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo::exists(EntryOf(name))) << name.toStdString();
}

// Writing the cache costs as much as decoding: nothing is written while thumbnails of the
// screen are still to make, and everything once they are made.
TEST_F(LibraryCacheTest, TheCacheIsWrittenOnceTheScreensThumbnailsAreMade)
{
    QStringList names;
    for (int i = 0; i < 24; ++i)
        names.append(QFileInfo(Picture(QString::asprintf("w%02d.jpg", i), 1280, 960)).fileName());
    m_view.resize(1600, 1200);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    m_view.SetFolder(m_dir.path());
    ThumbnailLoader& thumbnails = m_view.Thumbnails();
    bool writtenWhileBusy = false;
    const auto stored = [&] { return !QDir(CacheFolder()).entryList(QDir::Files).isEmpty(); };
    ASSERT_TRUE(WaitFor([&] {
        if (thumbnails.Busy() > 0 && stored())
            writtenWhileBusy = true;
        return m_view.Loaded() && thumbnails.Busy() == 0 && thumbnails.Holds(m_dir.filePath(names[0]), Modified(names[0]));
    }));
    EXPECT_FALSE(writtenWhileBusy);
    for (const QString& name : names) {
        if (m_view.viewport()->rect().intersects(m_view.ItemRect(name))) {
            EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(EntryOf(name)); })) << name.toStdString();
        }
    }
}

TEST_F(LibraryCacheTest, ACacheThatCannotBeWrittenStillGivesThumbnails)
{
    Picture(u"p.jpg"_s, 640, 480);
    // One way of making the cache unusable, applied to an empty cache home before a view is opened
    // on it.
    struct Blocked {
        const char* what;
        std::function<void(const QString& home)> block;
    };
    const Blocked cases[] = {
        {"read-only folder",
         [](const QString& home) {
             ASSERT_TRUE(QDir().mkpath(home + u"/thumbnails/large"_s));
             // The folder can be read and entered, but no entry can be created in it.
             ASSERT_TRUE(QFile::setPermissions(home + u"/thumbnails/large"_s, QFile::ReadOwner | QFile::ExeOwner));
         }},
        {"a file where the folder goes",
         [](const QString& home) {
             // With a plain file of that name in the way, the folder cannot be made at all.
             QFile file(home + u"/thumbnails"_s);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
    };
    for (const Blocked& c : cases) {
        QTemporaryDir home;
        c.block(home.path());
        // Set before the new view exists, since its loader reads the variable when it starts work.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
        EXPECT_FALSE(SeenByANewView(u"p.jpg"_s).isNull()) << c.what;
        // Gives the owner write access back before home is removed. In the second case the folder
        // does not exist, and the failed call is ignored.
        QFile::setPermissions(home.path() + u"/thumbnails/large"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// File managers find our thumbnails, and we theirs, only under the key GLib computes.
TEST(ThumbnailKeys, UrisAreEscapedAsGLibEscapesThem)
{
    QList<QByteArray> names;
    for (char c = ' '; c < 0x7F; ++c)
        if (c != '/')
            names.append(QByteArray("a") + c + "b.jpg");
    names += {"caf\xC3\xA9 \xCE\xB1.jpg", "raw\xFF\xFE.jpg", "half\xC3.jpg", "[x];y%41.jpg"};
    for (const QByteArray& name : names) {
        const QByteArray path = "/library/" + name;
        gchar* expected = g_filename_to_uri(path.constData(), nullptr, nullptr);
        ASSERT_NE(expected, nullptr) << path.constData();
        EXPECT_EQ(ThumbnailCache::UriOfNative(path), QByteArray(expected)) << path.constData();
        // The same through the name the Library carries.
        EXPECT_EQ(ThumbnailCache::UriOf(PathFromNative(path)), QByteArray(expected)) << path.constData();
        g_free(expected);
    }
}

TEST(NativePaths, EveryByteSurvivesTheRoundTrip)
{
    const QByteArray names[] = {"plain.jpg", "caf\xC3\xA9.jpg", "\xF0\x9F\x94\xAC.png", "raw\xFF\xFE.jpg",
                                "half\xC3.jpg", "over\xC0\xAF.jpg", "surrogate\xED\xA0\x80.jpg", "\x80"};
    for (const QByteArray& name : names) {
        const QString carried = PathFromNative(name);
        EXPECT_EQ(NativePath(carried), name) << name.toHex().constData();
        // Valid UTF-8 is carried as its own text, so Qt's functions reach it.
        EXPECT_EQ(HoldsRawBytes(carried), QString::fromUtf8(name).toUtf8() != name)
            << name.toHex().constData();
    }
    EXPECT_EQ(DisplayName(PathFromNative("raw\xFF.jpg")), u"raw\uFFFD.jpg"_s);
}

TEST_F(LibraryCacheTest, AnUndecodableFileIsRecordedAsFailedAndNotTriedAgainUntilItChanges)
{
    // Of the picture's own size, so that only its time can tell the picture from it.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    QByteArray broken = jpeg;
    broken.replace(0, 2, "XX");
    const QString path = Stamped(Touch(u"broken.jpg"_s, broken));
    const QString failFolder = m_cacheHome.path() + u"/thumbnails/fail/zelvio-"_s + ProgramVersion();
    const QString failEntry = failFolder + u'/' + QFileInfo(EntryOf(u"broken.jpg"_s)).fileName();
    ASSERT_EQ(ThumbnailCache::FromEnvironment().FailEntryOf(path), failEntry);
    // What a new view makes of the file: Ready or NoPicture once it has been looked at.
    const auto seen = [&](QImage& thumbnail) {
        LibraryView view;
        view.resize(900, 700);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.SetFolder(m_dir.path());
        ThumbnailLoader::State state = ThumbnailLoader::State::Waiting;
        EXPECT_TRUE(WaitFor([&] {
            state = view.Thumbnails().Lookup(path, Modified(u"broken.jpg"_s), thumbnail);
            return state != ThumbnailLoader::State::Waiting && view.Thumbnails().Busy() == 0;
        }));
        return state;
    };
    QImage thumbnail;
    EXPECT_EQ(seen(thumbnail), ThumbnailLoader::State::NoPicture);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(failEntry); }));
    const QImage entry = QImageReader(failEntry, "png").read();
    EXPECT_EQ(entry.text(u"Thumb::URI"_s), QString::fromLatin1(ThumbnailCache::UriOf(path)));
    EXPECT_EQ(entry.text(u"Thumb::MTime"_s), u"1700000000"_s);
    EXPECT_EQ(Mode(failEntry), 0600);
    EXPECT_FALSE(QFileInfo::exists(EntryOf(u"broken.jpg"_s)));

    // Now a picture, its time and size kept: the record stands, so it is not decoded again...
    Touch(u"broken.jpg"_s, jpeg);
    Stamped(path);
    EXPECT_EQ(seen(thumbnail), ThumbnailLoader::State::NoPicture);
    // ...until its time changes.
    Stamped(path, kStamp + 1000);
    EXPECT_EQ(seen(thumbnail), ThumbnailLoader::State::Ready);
    EXPECT_EQ(thumbnail.size(), QSize(64, 48));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(EntryOf(u"broken.jpg"_s)); }));
}

// A file written again where it lies, as an editor saves a picture or the program a
// document into the library.
class LibraryRewriteTest : public LibraryCacheTest {
protected:
    static QByteArray Bmp(const QColor& colour)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, "BMP"));
        return bytes;
    }
    // The colour the view shows for the file now, as it paints it (invalid while it shows none).
    QColor Shown(const QString& name, const QPoint& at = {10, 10})
    {
        const auto* files = qobject_cast<const LibraryFilter*>(m_view.model());
        const QString path = m_dir.filePath(name);
        QImage thumbnail;
        m_view.Thumbnails().Lookup(path, files->LastModified(files->IndexOf(path)).toMSecsSinceEpoch(), thumbnail);
        return thumbnail.isNull() ? QColor() : thumbnail.pixelColor(at);
    }
    bool Shows(const QString& name, const QColor& colour, const QPoint& at = {10, 10})
    {
        return WaitFor([&] { return m_view.Thumbnails().Busy() == 0 && Close(Shown(name, at), colour); });
    }
    static bool Close(const QColor& a, const QColor& b)
    {
        return a.isValid() && qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 12;
    }
    // Counts the times the file's item is told it changed, and what it showed at that moment.
    struct Changes {
        int count = 0;
        QList<QColor> shownThen;
    };
    std::shared_ptr<Changes> Follow(const QString& name)
    {
        auto changes = std::make_shared<Changes>();
        QObject::connect(m_view.model(), &QAbstractItemModel::dataChanged, &m_view,
                [this, name, changes](const QModelIndex& top, const QModelIndex& bottom) {
                    const int row = m_view.FileNames().indexOf(name);
                    if (row >= top.row() && row <= bottom.row()) {
                        ++changes->count;
                        changes->shownThen.append(Shown(name));
                    }
                });
        return changes;
    }
    void Show()
    {
        LibraryCacheTest::Show();
        ASSERT_TRUE(WaitFor([&] { return !m_view.FileNames().isEmpty(); }));
    }
};

// Written over in place with the same size and time as before: only the word that the
// file was written tells it changed, and neither the memory nor the desktop's cache may
// serve the old picture. The old one stays shown until the new one is made.
TEST_F(LibraryRewriteTest, APictureWrittenAgainInPlaceGetsItsNewThumbnail)
{
    const QString path = Touch(u"p.bmp"_s, Bmp(Qt::red));
    Stamped(path);
    Show();
    ASSERT_TRUE(Shows(u"p.bmp"_s, Qt::red));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(EntryOf(u"p.bmp"_s)); }));
    const qint64 modified = Modified(u"p.bmp"_s);
    const qint64 size = QFileInfo(path).size();
    const auto changes = Follow(u"p.bmp"_s);

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(Bmp(Qt::blue)), size);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(kStamp), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(Modified(u"p.bmp"_s), modified);
    ASSERT_EQ(QFileInfo(path).size(), size);

    EXPECT_TRUE(Shows(u"p.bmp"_s, Qt::blue));
    EXPECT_EQ(changes->count, 1);
    EXPECT_EQ(changes->shownThen, QList<QColor>{QColor(Qt::red)});
    // The desktop's entry holds the new picture, and so a later visit shows it.
    EXPECT_TRUE(WaitFor([&] {
        const QImage entry(EntryOf(u"p.bmp"_s), "png");
        return !entry.isNull() && entry.pixelColor(10, 10) == QColor(Qt::blue);
    }));
    EXPECT_EQ(SeenByANewView(u"p.bmp"_s).pixelColor(10, 10), QColor(Qt::blue));
}

// Saved again within the same second (the desktop's entry keeps whole seconds): the new
// page is shown, not the entry stored for the first save.
TEST_F(LibraryRewriteTest, ADocumentSavedAgainGetsItsNewThumbnail)
{
    const QString path = m_dir.filePath(u"page.zelv"_s);
    const auto save = [&](const QColor& colour, qint64 stamp) {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(colour);
        CDoc document;
        auto image = std::make_unique<CMyImage>();
        ASSERT_TRUE(image->LoadFromPicture(picture));
        document.PushImage(std::move(image));
        ASSERT_TRUE(document.Write(path));
        Stamped(path, stamp);
    };
    const QPoint centre(128, 128);
    save(QColor(0, 160, 0), kStamp);
    Show();
    ASSERT_TRUE(Shows(u"page.zelv"_s, QColor(0, 160, 0), centre));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(EntryOf(u"page.zelv"_s)); }));

    save(QColor(200, 0, 200), kStamp + 200);
    EXPECT_TRUE(Shows(u"page.zelv"_s, QColor(200, 0, 200), centre));
}

// A file written in several pieces is made again once, when its writer closes it, even
// if the folder is listed again between the pieces; meanwhile it shows the old picture.
TEST_F(LibraryRewriteTest, AFileWrittenInPiecesIsRemadeOnceWhenClosed)
{
    const QString path = Touch(u"p.bmp"_s, Bmp(Qt::red));
    Stamped(path);
    Show();
    ASSERT_TRUE(Shows(u"p.bmp"_s, Qt::red));
    const auto changes = Follow(u"p.bmp"_s);

    const QByteArray bytes = Bmp(Qt::blue);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const qsizetype piece = bytes.size() / 3 + 1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(file.write(bytes.mid(i * piece, piece)), 0);
        ASSERT_TRUE(file.flush());
        // Another file coming makes the folder listed again, after the piece was written.
        const QString mark = QString::asprintf("mark%d.jpg", i);
        Picture(mark);
        ASSERT_TRUE(WaitFor([&] { return m_view.FileNames().contains(mark); }));
        EXPECT_EQ(changes->count, 0) << "after piece " << i;
        EXPECT_EQ(Shown(u"p.bmp"_s), QColor(Qt::red));
    }
    file.close();
    EXPECT_TRUE(Shows(u"p.bmp"_s, Qt::blue));
    EXPECT_EQ(changes->count, 1);
}

// Pipes, sockets, devices and links to them, named like pictures: never opened, never
// shown, and nothing waits on them (reading the endless device would never end either).
TEST_F(LibraryViewTest, OnlyRegularFilesAreShownOrRead)
{
    const QString pipe = m_dir.filePath(u"pipe.jpg"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = m_dir.filePath(u"socket.png"_s);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(QFile::link(pipe, m_dir.filePath(u"link.jpg"_s)));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, m_dir.filePath(u"device.jpg"_s)));
    const QString regular = Picture(u"picture.jpg"_s);
    // Should anything open the pipe, a writer's end let it go, so that the test ends and fails.
    const auto release = [&] {
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    };
    for (const QString& name : {u"pipe.jpg"_s, u"socket.png"_s, u"link.jpg"_s, u"device.jpg"_s}) {
        ThumbnailLoader::Outcome outcome = ThumbnailLoader::Outcome::Made;
        QImage made;
        QScopedPointer<QThread> maker(QThread::create([&] { made = ThumbnailLoader::Make(m_dir.filePath(name), 256, &outcome); }));
        maker->start();
        const bool ended = maker->wait(QDeadlineTimer(kWaitMs));
        if (!ended)
            release();
        maker->wait();
        EXPECT_TRUE(ended) << name.toStdString();
        EXPECT_TRUE(made.isNull()) << name.toStdString();
        EXPECT_EQ(outcome, ThumbnailLoader::Outcome::NotAFile) << name.toStdString();
    }
    Show();
    EXPECT_TRUE(ShowsExactly({u"picture.jpg"_s}));
    EXPECT_TRUE(WaitFor([&] { return m_view.Thumbnails().Holds(regular, Modified(u"picture.jpg"_s)); }));
    EXPECT_TRUE(WaitFor([&] { return m_view.Thumbnails().Busy() == 0; }));
    release();
    ::close(listener);
    EXPECT_FALSE(QDir(m_cacheHome.path() + u"/thumbnails/fail"_s).exists());
}


// Qt's own listings and file functions drop a name that is not UTF-8: the page still
// shows it, makes its thumbnail under the key file managers use, says plainly that it
// cannot open it, and lets the user rename it into one it can.
TEST_F(LibraryCacheTest, ANameThatIsNotUtf8ShowsGetsItsThumbnailAndCanBeRenamed)
{
    const QByteArray native = QFile::encodeName(m_dir.path()) + "/raw\xFF\xFE.jpg";
    const QByteArray nativeDocument = QFile::encodeName(m_dir.path()) + "/page\xE9.zelv";
    // The temporary folder cannot remove what Qt cannot name: these go by their bytes.
    const auto removeNative = qScopeGuard([&] {
        ::unlink(native.constData());
        ::unlink(nativeDocument.constData());
    });
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPEG"));
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, jpeg.constData(), size_t(jpeg.size())), jpeg.size());
    ::close(fd);
    Picture(u"zz.jpg"_s);
    // A document too, its page read through the same bytes.
    CDoc document;
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(40, 30, 24));
    document.PushImage(std::move(image));
    ASSERT_TRUE(document.Write(m_dir.filePath(u"page.zelv"_s)));
    ASSERT_EQ(std::rename(QFile::encodeName(m_dir.filePath(u"page.zelv"_s)).constData(), nativeDocument.constData()), 0);
    Show();
    const QString carried = QFileInfo(PathFromNative(native)).fileName();
    EXPECT_TRUE(ShowsExactly({QFileInfo(PathFromNative(nativeDocument)).fileName(), carried, u"zz.jpg"_s}));

    const auto entryOf = [&](const QByteArray& path, QByteArray& uri) {
        gchar* made = g_filename_to_uri(path.constData(), nullptr, nullptr);
        uri = made;
        g_free(made);
        return CacheFolder() + u'/' + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())
            + u".png"_s;
    };
    QByteArray expectedUri, documentUri;
    const QString entry = entryOf(native, expectedUri);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(entry); }));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(entryOf(nativeDocument, documentUri)); }));
    const QImage stored = QImageReader(entry, "png").read();
    EXPECT_EQ(stored.text(u"Thumb::URI"_s).toLatin1(), expectedUri);
    EXPECT_EQ(stored.size(), QSize(64, 48));
    EXPECT_LT(qAbs(stored.pixelColor(10, 10).blue() - 255), 8);

    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);
    ASSERT_TRUE(m_view.SelectFile(carried));
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 0);
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible d'ouvrir le fichier raw\uFFFD\uFFFD.jpg"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].content, UiString(Str::NameNotUtf8));

    QTest::keyClick(&m_view, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitFor([&] { return editor->selectedText().size() == 5; }));
    QTest::keyClicks(editor, u"fixed"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(ShowsExactly({u"fixed.jpg"_s, QFileInfo(PathFromNative(nativeDocument)).fileName(), u"zz.jpg"_s}));
    EXPECT_EQ(TestSupport::ReadAll(m_dir.filePath(u"fixed.jpg"_s)), jpeg);
    ASSERT_TRUE(m_view.SelectFile(u"fixed.jpg"_s));
    QTest::keyClick(&m_view, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toString(), m_dir.filePath(u"fixed.jpg"_s));
}

} // namespace

namespace {

class LibrarySeriesTest : public LibraryViewTest {
protected:
    // Saves the pictures into the library, shows it and selects them all.
    void ShowSelected(const std::vector<QImage>& pictures)
    {
        for (std::size_t i = 0; i < pictures.size(); ++i)
            ASSERT_TRUE(pictures[i].save(m_dir.filePath(u"slice%1.png"_s.arg(i))));
        Show();
        for (std::size_t i = 0; i < pictures.size(); ++i)
            ASSERT_TRUE(m_view.SelectFile(u"slice%1.png"_s.arg(i), i == 0 ? QItemSelectionModel::ClearAndSelect
                                                                          : QItemSelectionModel::Select));
    }
    // Runs the menu item; `during` is called from the window's event loop while the
    // work runs, with the progress dialog shown.
    void Trigger(int item, const std::function<void(QProgressDialog&)>& during = {})
    {
        m_dialogSeen = false;
        QTimer::singleShot(0, &m_view, [&] {
            if (auto* dialog = m_view.findChild<QProgressDialog*>(); dialog && dialog->isVisible()) {
                m_dialogSeen = true;
                m_dialogLabel = dialog->labelText();
                if (during)
                    during(*dialog);
            }
        });
        QMenu menu;
        m_view.FillContextMenu(menu);
        for (QAction* action : menu.actions())
            if (action->text() == UiString(item))
                action->trigger();
    }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    bool m_dialogSeen = false;
    QString m_dialogLabel;
};

TEST_F(LibrarySeriesTest, FusesTheSelectionIntoANewPictureOpenedAsADocument)
{
    ShowSelected(FocusSeries(Texture(480, 320, 4), 4));
    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);
    const QString name = QDate::currentDate().toString(u"yyyyMMdd"_s) + u"_fusion"_s;
    // Twice: the second picture takes a name of its own.
    for (const QString& expected : {name + u".png"_s, name + u" (2).png"_s}) {
        Trigger(Str::FuseFocusSeries);
        // The window went on with its events while the work ran.
        EXPECT_TRUE(m_dialogSeen);
        EXPECT_EQ(m_dialogLabel, u"Fusion de 4 images..."_s);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.takeFirst().at(0).toString(), m_dir.filePath(expected));
        EXPECT_EQ(QImage(m_dir.filePath(expected)).size(), QSize(480, 320));
    }
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
}

TEST_F(LibrarySeriesTest, CancelLeavesNoFileAndSaysNothing)
{
    // Large enough that the work is still running when the window's events come round.
    ShowSelected(FocusSeries(Texture(1000, 750, 4), 6));
    const QStringList before = Files();
    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);
    Trigger(Str::FuseFocusSeries, [](QProgressDialog& dialog) {
        QPushButton* cancel = dialog.findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), u"Annuler"_s);
        cancel->click();
    });
    EXPECT_TRUE(m_dialogSeen);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(m_prompts.askedDialogs.empty());
    EXPECT_EQ(m_view.findChild<QProgressDialog*>(), nullptr);
}

TEST_F(LibrarySeriesTest, APictureOfAnotherFieldIsNamed)
{
    std::vector<QImage> slices = FocusSeries(Texture(320, 240, 4), 3);
    slices[2] = Texture(320, 240, 40);
    ShowSelected(slices);
    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);
    Trigger(Str::FuseFocusSeries);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction, u"Impossible de fusionner la série de mises au point"_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].content, u"slice2.png ne montre pas le même champ que les autres images de la série."_s);
    EXPECT_EQ(m_prompts.askedDialogs[0].icon, PromptIcon::Error);
}

TEST_F(LibrarySeriesTest, MosaicIsOpenedAndFieldsLeftOutAreNamed)
{
    const QImage slide = Texture(700, 300, 9);
    ShowSelected({slide.copy(0, 0, 400, 300), slide.copy(300, 0, 400, 300), Texture(400, 300, 90)});
    QSignalSpy opened(&m_view, &LibraryView::OpenRequested);
    Trigger(Str::StitchMosaic);
    EXPECT_EQ(m_dialogLabel, u"Assemblage de 3 images..."_s);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().at(0).toString().endsWith(u"_mosaique.png"_s));
    ASSERT_EQ(m_prompts.askedDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.askedDialogs[0].mainInstruction,
              u"Ces images ne recouvrent pas les autres et ont été laissées de côté : slice2.png"_s);
}

} // namespace
