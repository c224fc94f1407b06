#include "TestSupport.h"

#include "app/SharedResources.h"
#include "widgets/ProgramImages.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProgramIcon : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"Images"_s));
        m_savedDir = g_programDir;
        g_programDir = m_dir.path();
    }
    void TearDown() override { g_programDir = m_savedDir; }

    // A half-transparent disc of the colour on a transparent square.
    void WritePicture(const QString& name, QColor colour) const
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        colour.setAlpha(160);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if ((x - 15) * (x - 15) + (y - 15) * (y - 15) < 100)
                    picture.setPixelColor(x, y, colour);
        ASSERT_TRUE(picture.save(m_dir.path() + u"/Images/"_s + name));
    }

    QTemporaryDir m_dir;
    QString m_savedDir;
    const QColor m_face{240, 240, 240};
};

QImage Drawn(const QIcon& icon, int side, QIcon::Mode mode)
{
    return icon.pixmap(QSize(side, side), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whatever the size and look asked for, the icon draws what an icon holding both
// pictures from the start draws; a missing greyed picture leaves the disabled look
// to Qt, as it would there.
TEST_F(ProgramIcon, DrawsWhatAnIconHoldingBothPicturesDraws)
{
    WritePicture(u"red.png"_s, QColor(200, 0, 0));
    WritePicture(u"red-g.png"_s, QColor(90, 90, 90));
    QIcon both(LoadProgramImage(u"Images/red.png"_s, m_face));
    both.addPixmap(LoadProgramImage(u"Images/red-g.png"_s, m_face), QIcon::Disabled);
    const QIcon normalOnly(LoadProgramImage(u"Images/red.png"_s, m_face));

    const struct {
        QString grey;
        const QIcon& reference;
    } cases[] = {{u"Images/red-g.png"_s, both}, {u"Images/none-g.png"_s, normalOnly}, {QString(), normalOnly}};
    for (const auto& c : cases) {
        // Asked first for the disabled look, then for the others, and the other way round.
        for (const bool disabledFirst : {true, false}) {
            const QIcon icon = LoadProgramIcon(u"Images/red.png"_s, c.grey, m_face);
            ASSERT_FALSE(icon.isNull());
            std::vector<QIcon::Mode> modes = {QIcon::Normal, QIcon::Active, QIcon::Selected};
            modes.insert(disabledFirst ? modes.begin() : modes.end(), QIcon::Disabled);
            for (const QIcon::Mode mode : modes)
                for (const int side : {16, 32, 48})
                    EXPECT_EQ(Drawn(icon, side, mode), Drawn(c.reference, side, mode))
                        << c.grey.toStdString() << " mode " << mode << " at " << side << " px";
        }
    }
}

// A picture is read when it is first drawn, not before: the greyed one of a button
// that has only been shown enabled is still the file's present content.
TEST_F(ProgramIcon, ReadsEachPictureWhenFirstDrawn)
{
    WritePicture(u"blue.png"_s, QColor(0, 0, 200));
    WritePicture(u"blue-g.png"_s, QColor(90, 90, 90));
    const QIcon icon = LoadProgramIcon(u"Images/blue.png"_s, u"Images/blue-g.png"_s, m_face);
    const QColor normal = Drawn(icon, 32, QIcon::Normal).pixelColor(15, 15);
    EXPECT_GT(normal.blue(), normal.red() + 50);

    WritePicture(u"blue-g.png"_s, QColor(30, 160, 30));
    const QColor disabled = Drawn(icon, 32, QIcon::Disabled).pixelColor(15, 15);
    EXPECT_GT(disabled.green(), disabled.red() + 50) << "the greyed picture was read before it was needed";

    // No picture at all: a null icon, so that the button shows its text.
    EXPECT_TRUE(LoadProgramIcon(u"Images/missing.png"_s, u"Images/blue-g.png"_s, m_face).isNull());
}

// Pictures read ahead are the files' pictures, asked for under either kind of
// separator; once the rest is dropped, a picture is read from its file as it is then.
TEST_F(ProgramIcon, PicturesReadAheadAreTheFilesPictures)
{
    WritePicture(u"red.png"_s, QColor(200, 0, 0));
    WritePicture(u"blue.png"_s, QColor(0, 0, 200));
    const QImage red = ReadProgramImage(u"Images/red.png"_s);
    ASSERT_FALSE(red.isNull());
    ReadProgramImagesAhead({u"Images\\red.png"_s, u"Images\\blue.png"_s, u"Images\\missing.png"_s});
    EXPECT_TRUE(ReadProgramImage(u"Images\\missing.png"_s).isNull());
    EXPECT_EQ(ReadProgramImage(u"Images/red.png"_s), red);

    WritePicture(u"blue.png"_s, QColor(30, 160, 30));
    ForgetProgramImagesReadAhead();
    const QColor blue = ReadProgramImage(u"Images/blue.png"_s).pixelColor(15, 15);
    EXPECT_GT(blue.green(), blue.blue() + 50) << "a picture read ahead outlived the first paint";
}

} // namespace
