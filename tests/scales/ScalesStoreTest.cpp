#include "TestSupport.h"

#include "app/NumberFormat.h"
#include "scales/RecentScales.h"
#include "scales/ScalesStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One stored scale exactly as the file holds it, with its leading tab and CRLF. The µ is the
// single byte B5, not UTF-8; the hex escape ends there because m is not a hex digit. Tests vary
// the line by replacing the objective or the size.
const QByteArray kOneScale =
    "\t<scale><objective>40</objective><size>100</size><unit>\xB5m</unit><rect>150,400,312,0</rect>"
    "<font name=\"Verdana\" size=\"18\" bold=\"0\" italic=\"0\" underlined=\"0\"/><color>255</color></scale>\r\n";

// Each test starts with no recent scales and the French interface, and leaves them so.
class ScalesStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_saved starts empty, so the swap empties the global list and parks its scales here
        // without copying them.
        m_saved.swap(g_recentScales->scales);
        SetNumberLocale(u"fr-FR"_s);
    }
    // The second swap brings the parked scales back; those added by the test move into m_saved and
    // go with the fixture.
    void TearDown() override { m_saved.swap(g_recentScales->scales); }

    // Reuses one path, so a second call in a test overwrites the first file. The QFile is closed
    // as the function returns, which puts the bytes on disk before the caller reads the path.
    QString Write(const QByteArray& bytes)
    {
        const QString path = m_dir.path() + u"/in.xml"_s;
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
    // Matches the unit and frame of kOneScale. Both labels are refreshed last because they are
    // made from the fields set above.
    static std::unique_ptr<CScale> Scale(int objective, double size)
    {
        auto scale = std::make_unique<CScale>();
        scale->objective = objective;
        scale->size = size;
        scale->unit = u"µm"_s;
        scale->SetFrame(150, 400, 312, 0);
        scale->UpdateObjectiveLabel();
        scale->UpdateLabel();
        return scale;
    }
    // Reads the global list in its own order, so the result shows sorting as well as contents.
    static std::vector<int> Objectives()
    {
        std::vector<int> objectives;
        for (const auto& scale : g_recentScales->scales)
            objectives.push_back(scale->objective);
        return objectives;
    }

    QTemporaryDir m_dir;

private:
    std::vector<std::unique_ptr<CScale>> m_saved;
};

TEST_F(ScalesStoreTest, FileLivesInTheUsersDataFolderWhichIsMade)
{
    // The expected path is built from this variable, so it has to be set in the environment the
    // tests run in.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(g_recentScales->filePath, dataHome + u"/Torvane/Zelvio/Scales.xml"_s);
    EXPECT_TRUE(QFileInfo(dataHome + u"/Torvane/Zelvio"_s).isDir());
    // A list of its own names no file.
    EXPECT_TRUE(RecentScales(QString()).filePath.isEmpty());
}

TEST_F(ScalesStoreTest, FileRoundTripKeepsOrderAndDecimalPoint)
{
    const QByteArray header = "<?xml version=\"1.1\"?>\r\n<Zelvio>\r\n";
    QByteArray file = header;
    // Written out of order on purpose: loading has to sort them to 4, 40, 100.
    for (int objective : {100, 4, 40}) {
        QByteArray line = kOneScale;
        line.replace("<objective>40<", "<objective>" + QByteArray::number(objective) + "<");
        if (objective == 4)
            line.replace("<size>100<", "<size>0.5<");
        file += line;
    }
    file += "</Zelvio>\r\n";
    ASSERT_TRUE(LoadScales(Write(file)));
    EXPECT_EQ(Objectives(), (std::vector<int>{4, 40, 100}));
    // Read with a decimal point although the locale is fr-FR; taking the comma as the separator
    // would stop at 0.
    EXPECT_DOUBLE_EQ(g_recentScales->scales[0]->size, 0.5);
    EXPECT_EQ(g_recentScales->scales[0]->unit, u"µm"_s);

    const QString saved = m_dir.path() + u"/out.xml"_s;
    ASSERT_TRUE(SaveScales(saved));
    const QByteArray written = TestSupport::ReadAll(saved);
    QByteArray expected = header;
    // The expected file is built in ascending order, unlike the input, since saving follows the
    // list.
    for (QByteArray number : {"4", "40", "100"}) {
        QByteArray line = kOneScale;
        line.replace("<objective>40<", "<objective>" + number + "<");
        if (number == "4")
            line.replace("<size>100<", "<size>0.5<");
        expected += line;
    }
    expected += "</Zelvio>\r\n";
    // Comparing raw bytes also pins the tabs, line ends, header and single-byte µ.
    EXPECT_EQ(written, expected);
}

// Units and font names the code page holds are written as they always were; others as
// character references, which read back as the characters. The font name is an attribute
// value: what would end or break it is a numeric reference there.
TEST_F(ScalesStoreTest, EveryTextComesBackWhateverItsCharacters)
{
    struct Case {
        QString text;
        QByteArray unit;     // between <unit> and </unit>
        QByteArray fontName; // between the quotes of the font's name
    };
    const Case cases[] = {
        {u"\u00B5m"_s, "\xB5m", "\xB5m"},
        {u"\u00C5 \u2030 \u00E9"_s, "\xC5 \x89 \xE9", "\xC5 \x89 \xE9"},
        {u"\u03BCm \u03A9"_s, "&#x3BC;m &#x3A9;", "&#x3BC;m &#x3A9;"},
        {u"\u5FAE\u7C73"_s, "&#x5FAE;&#x7C73;", "&#x5FAE;&#x7C73;"},
        {u"\U0001F52C"_s, "&#x1F52C;", "&#x1F52C;"},
        {u"&"_s, "&amp;", "&#x26;"},
        {u"<1 mm>"_s, "&lt;1 mm&gt;", "&#x3C;1 mm&#x3E;"},
        {u"\"Pro\" 'x' \u03BC"_s, "&quot;Pro&quot; &apos;x&apos; &#x3BC;", "&#x22;Pro&#x22; 'x' &#x3BC;"},
        {u"&#x3BC; &amp;"_s, "&amp;#x3BC; &amp;amp;", "&#x26;#x3BC; &#x26;amp;"},
    };
    for (const Case& c : cases) {
        RecentScales recent{QString()};
        auto scale = Scale(40, 100.0);
        scale->unit = c.text;
        scale->fontName = c.text;
        recent.Insert(std::move(scale));
        const QByteArray text = ScalesFileText(recent);
        QByteArray line = kOneScale;
        line.replace("<unit>\xB5m</unit>", "<unit>" + c.unit + "</unit>");
        line.replace("name=\"Verdana\"", "name=\"" + c.fontName + '"');
        EXPECT_EQ(text, "<?xml version=\"1.1\"?>\r\n<Zelvio>\r\n" + line + "</Zelvio>\r\n");

        RecentScales read{QString()};
        ASSERT_TRUE(LoadScales(Write(text), read)) << text.toStdString();
        ASSERT_EQ(read.scales.size(), 1u);
        EXPECT_EQ(read.scales[0]->unit, c.text);
        EXPECT_EQ(read.scales[0]->fontName, c.text);
    }
}

TEST_F(ScalesStoreTest, UnreadableFilesKeepTheListAndBadScalesAreSkipped)
{
    // A scale that is in none of the files, so a list that was cleared or partly loaded would show
    // at once.
    g_recentScales->Insert(Scale(10, 2.0));
    // In turn: an empty file, a well-formed file with another root element, a root that is never
    // closed, and a file starting with a UTF-8 byte order mark.
    const QByteArray cases[] = {
        "",
        "<?xml version=\"1.1\"?>\r\n<Sorvik>\r\n" + kOneScale + "</Sorvik>\r\n",
        "<Zelvio>" + kOneScale, // unclosed root
        "\xEF\xBB\xBF<Zelvio></Zelvio>",
    };
    for (const QByteArray& bytes : cases) {
        // The third file holds a complete scale before its error, so the list may only be changed
        // once the whole file has been read.
        EXPECT_FALSE(LoadScales(Write(bytes))) << bytes.constData();
        EXPECT_EQ(Objectives(), std::vector<int>{10});
    }
    EXPECT_FALSE(LoadScales(m_dir.path() + u"/missing.xml"_s));
    EXPECT_FALSE(SaveScales(m_dir.path() + u"/missing/folder/out.xml"_s));
    EXPECT_EQ(Objectives(), std::vector<int>{10});

    // A scale with a malformed list is left out; the others load.
    ASSERT_TRUE(LoadScales(Write("<Zelvio><scale><points>5</points></scale><note/>" + kOneScale + "</Zelvio>")));
    // The 10× scale is gone too: a successful load replaces the list. The unknown note element is
    // passed over.
    EXPECT_EQ(Objectives(), std::vector<int>{40});
}

TEST_F(ScalesStoreTest, ListKeepsObjectivesAscendingAndInsertionOrderWithin)
{
    // Two scales share objective 40 and differ in size, which makes their order within the list
    // visible.
    for (auto [objective, size] : {std::pair{40, 1.0}, {10, 1.0}, {40, 2.0}, {4, 1.0}})
        g_recentScales->Insert(Scale(objective, size));
    EXPECT_EQ(Objectives(), (std::vector<int>{4, 10, 40, 40}));
    // With duplicates, Find returns the one inserted first; an objective not in the list gives
    // null.
    EXPECT_DOUBLE_EQ(g_recentScales->Find(40)->size, 1.0);
    EXPECT_EQ(g_recentScales->Find(60), nullptr);
}

TEST_F(ScalesStoreTest, ARecentScaleIsCarriedToThePictureOrRefused)
{
    auto stored = Scale(40, 100.0);
    stored->picture = QSize(2592, 1944);

    // The store's file keeps the size; the line is otherwise the one of a scale without it.
    RecentScales recent{QString()};
    recent.Insert(std::make_unique<CScale>());
    recent.scales[0]->CopyFrom(*stored);
    QByteArray line = kOneScale;
    line.replace("<scale>", "<scale pictureWidth=\"2592\" pictureHeight=\"1944\">");
    EXPECT_EQ(ScalesFileText(recent), "<?xml version=\"1.1\"?>\r\n<Zelvio>\r\n" + line + "</Zelvio>\r\n");
    ASSERT_TRUE(LoadScales(Write(ScalesFileText(recent)), recent));
    EXPECT_EQ(recent.scales[0]->picture, QSize(2592, 1944));

    const auto carried = FitRecentScale(*stored, QSize(1296, 972));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->dx, 156);
    EXPECT_EQ(carried->x, 125);
    EXPECT_EQ(carried->picture, QSize(1296, 972));
    ASSERT_TRUE(FitRecentScale(*stored, std::nullopt)); // a document without a picture
    EXPECT_FALSE(FitRecentScale(*stored, QSize(1920, 1080)));
}

} // namespace
