#include "TestSupport.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a path names is told from the file system, and only a regular file is ever opened:
// the open itself cannot wait, so a pipe put in a file's place after a check is refused too.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"slide.zelv"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<Zelvio>");
    }
    TestSupport::TrapPipe pipe(dir.filePath(u"pipe.zelv"_s));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(QFile::link(file, dir.filePath(u"link.zelv"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"pipe.zelv"_s), dir.filePath(u"pipe-link.zelv"_s)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.zelv"_s));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir.filePath(u"socket.zelv"_s));
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        QString path;
        FileNature nature;
    } cases[] = {
        {file, FileNature::Regular},
        {dir.filePath(u"link.zelv"_s), FileNature::Regular},
        {dir.filePath(u"pipe.zelv"_s), FileNature::Pipe},
        {dir.filePath(u"pipe-link.zelv"_s), FileNature::Pipe},
        {dir.filePath(u"folder.zelv"_s), FileNature::Folder},
        {QString::fromLatin1(socketPath), FileNature::Socket},
        {u"/dev/null"_s, FileNature::Device},
        {dir.filePath(u"gone.zelv"_s), FileNature::Missing},
        {QString(), FileNature::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(NatureOf(c.path), c.nature);
        QFile opened;
        EXPECT_EQ(OpenRegularFile(opened, c.path), c.nature == FileNature::Regular);
        if (c.nature == FileNature::Regular) {
            EXPECT_EQ(opened.readAll(), QByteArray("<Zelvio>"));
        } else {
            EXPECT_FALSE(opened.isOpen());
        }
    }
    EXPECT_FALSE(pipe.Freed());
    ::close(listener);
}

// A name whose bytes are not UTF-8 comes out of Qt with U+FFFD in their place: it is told
// as such, while a name that holds U+FFFD itself is an ordinary name.
TEST(RegularFile, NamesQtCannotCarryAreToldApartFromMissingOnes)
{
    EXPECT_TRUE(NameSurvivesDecoding("caf\xC3\xA9.png"));
    EXPECT_TRUE(NameSurvivesDecoding("caf\xEF\xBF\xBD.png")); // U+FFFD written out in UTF-8
    EXPECT_FALSE(NameSurvivesDecoding("caf\xE9.png"));
    EXPECT_FALSE(NameSurvivesDecoding("\xC3"));

    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((folder + "/album\xFF").constData(), 0700), 0);
    const QByteArray inner = folder + "/album\xFF/caf\xE9.png";
    ASSERT_EQ(::close(::open(inner.constData(), O_CREAT | O_WRONLY, 0600)), 0);
    const QByteArray top = folder + "/photo\xE9.png";
    ASSERT_EQ(::close(::open(top.constData(), O_CREAT | O_WRONLY, 0600)), 0);

    EXPECT_EQ(NatureOf(QFile::decodeName(top)), FileNature::LostName);
    // The bytes lost in a folder above the file.
    EXPECT_EQ(NatureOf(QFile::decodeName(folder + "/album\xFF/other.png")), FileNature::LostName);
    EXPECT_EQ(NatureOf(QFile::decodeName(inner)), FileNature::LostName);
    EXPECT_EQ(NatureOf(dir.filePath(u"photo\uFFFD.jpg"_s)), FileNature::Missing);
    EXPECT_EQ(NatureOf(dir.filePath(u"photo\uFFFD.png"_s).replace(u"photo"_s, u"phot"_s)), FileNature::Missing);

    ::unlink(inner.constData());
    ::rmdir((folder + "/album\xFF").constData());
    ::unlink(top.constData());
}

} // namespace
