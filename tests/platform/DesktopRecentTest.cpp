#include "platform/DesktopRecent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBookmarkNs = u"http://www.freedesktop.org/standards/desktop-bookmarks"_s;
const QString kMimeNs = u"http://www.freedesktop.org/standards/shared-mime-info"_s;

// One bookmark as the list holds it.
struct Entry {
    QString href, added, modified, mimeType;
    QStringList applications; // "name exec count"
};

// The list's bookmarks in order; a list that does not parse fails the test.
std::vector<Entry> ReadList()
{
    QFile file(DesktopRecent::ListPath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    std::vector<Entry> entries;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"bookmark" && reader.namespaceUri().isEmpty())
            entries.push_back({a.value("href"_L1).toString(), a.value("added"_L1).toString(),
                               a.value("modified"_L1).toString(), {}, {}});
        else if (reader.name() == u"mime-type" && reader.namespaceUri() == kMimeNs)
            entries.back().mimeType = a.value("type"_L1).toString();
        else if (reader.name() == u"application" && reader.namespaceUri() == kBookmarkNs)
            entries.back().applications.append(QStringList{a.value("name"_L1).toString(), a.value("exec"_L1).toString(), a.value("count"_L1).toString()}.join(u' '));
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return entries;
}

class DesktopRecentTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(DesktopRecent::ListPath()); }
    void TearDown() override { QFile::remove(DesktopRecent::ListPath()); }
    static QString Href(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }
    const QDateTime m_first = QDateTime(QDate(2026, 12, 1), QTime(9, 30), QTimeZone::utc());
    const QDateTime m_later = m_first.addSecs(3600);
};

TEST_F(DesktopRecentTest, MakesTheListThenUpdatesAnEntryInPlaceOfAddingOne)
{
    const QString photo = u"/data/été 2026/cellules #3.png"_s;
    ASSERT_EQ(DesktopRecent::AddFile(photo, u"image/png"_s, m_first), QString());
    std::vector<Entry> list = ReadList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].href, u"file:///data/%C3%A9t%C3%A9%202026/cellules%20%233.png"_s);
    EXPECT_EQ(list[0].added, u"2026-12-01T09:30:00.000Z"_s);
    EXPECT_EQ(list[0].mimeType, u"image/png"_s);
    EXPECT_EQ(list[0].applications, QStringList{u"Zelvio 'zelvio %u' 1"_s});

    ASSERT_EQ(DesktopRecent::AddFile(u"/data/b.zelv"_s, u"application/x-zelvio-document"_s, m_first), QString());
    ASSERT_EQ(DesktopRecent::AddFile(photo, u"image/png"_s, m_later), QString());
    list = ReadList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].href, Href(u"/data/b.zelv"_s));
    EXPECT_EQ(list[1].href, Href(photo)); // the latest use last
    EXPECT_EQ(list[1].added, u"2026-12-01T09:30:00.000Z"_s);    // first use kept
    EXPECT_EQ(list[1].modified, u"2026-12-01T10:30:00.000Z"_s); // this use
    EXPECT_EQ(list[1].applications, QStringList{u"Zelvio 'zelvio %u' 2"_s});
}

// What other programs wrote stays: their bookmarks, their entries for this file, the
// other elements of the file.
TEST_F(DesktopRecentTest, KeepsWhatOtherProgramsWrote)
{
    const QString listPath = DesktopRecent::ListPath();
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    QFile file(listPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/notes.txt" added="2026-01-01T00:00:00Z" modified="2026-01-01T00:00:00Z" visited="2026-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-01T00:00:00Z" count="4"/></bookmark:applications>
    </metadata></info>
  </bookmark>
  <bookmark href="file:///home/u/a.png" added="2025-05-05T00:00:00Z" modified="2025-05-05T00:00:00Z" visited="2025-05-05T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="image/png"/>
      <bookmark:applications>
        <bookmark:application name="Viewer" exec="&apos;viewer %u&apos;" modified="2025-05-05T00:00:00Z" count="7"/>
        <bookmark:application name="Zelvio" exec="&apos;zelvio %u&apos;" modified="2025-05-05T00:00:00Z" count="3"/>
      </bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)");
    file.close();

    ASSERT_EQ(DesktopRecent::AddFile(u"/home/u/a.png"_s, u"image/png"_s, m_first), QString());
    const std::vector<Entry> list = ReadList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].href, u"file:///home/u/notes.txt"_s);
    EXPECT_EQ(list[0].mimeType, u"text/plain"_s);
    EXPECT_EQ(list[0].applications, QStringList{u"gedit 'gedit %u' 4"_s});
    EXPECT_EQ(list[1].href, u"file:///home/u/a.png"_s);
    EXPECT_EQ(list[1].added, u"2025-05-05T00:00:00Z"_s);
    EXPECT_EQ(list[1].applications, (QStringList{u"Viewer 'viewer %u' 7"_s, u"Zelvio 'zelvio %u' 4"_s}));
}

// A list that does not read whole is left as it is, and the failure names it.
TEST_F(DesktopRecentTest, LeavesADamagedListAlone)
{
    const QString listPath = DesktopRecent::ListPath();
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    const QByteArray damaged = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><bookmark href=\"file:///x\">";
    for (const QByteArray& content : {damaged, QByteArray("<other/>")}) {
        QFile file(listPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const QString failed = DesktopRecent::AddFile(u"/home/u/a.png"_s, u"image/png"_s, m_first);
        EXPECT_TRUE(failed.startsWith(listPath)) << failed.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
    }
}

} // namespace
