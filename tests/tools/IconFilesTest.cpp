/*
 * Loads the toolbar and program icon PNGs from the source tree and checks their size, coverage and
 * colour pixel by pixel. load() brings each image to one ARGB format, so the tests and
 * opaquePixels() read the channels the same way whatever format the PNG has. A PNG that is missing
 * or unreadable gives a null image, which the size assertions report.
 */
#include <algorithm>

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// The toolbar icons are made by tools/make_icons and kept in the source tree;
// these are the names the toolbar asks for, each with its "-g" disabled twin.
namespace {

const QString imagesDir = QStringLiteral(ZELVIO_TEST_DATA "/../../resources/Images/");

const char* const iconNames[] = {
    "video-camera3", "gear", "folder-open", "floppy-disk", "printer", "undo", "redo",
    "copy2", "supp", "sun2", "echelle", "arrow2", "pencil2", "rectangle", "ellipse",
    "fleche2", "texte", "mesure2", "surface", "compteur", "magnifier",
};

QImage load(const QString& name)
{
    return QImage(imagesDir + name + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels with alpha above zero, so half-transparent edges count as covered; a null image
// has no rows and gives 0.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

TEST(IconFiles, EveryToolbarIconHasAColourAndAGreyVersionOfTheSameShape)
{
    for (const char* raw : iconNames) {
        const QString name = QString::fromLatin1(raw);
        SCOPED_TRACE(raw);
        const QImage colour = load(name);
        const QImage grey = load(name + QStringLiteral("-g"));
        // Both sizes must hold before the loops below, which read fixed 32 x 32 coordinates.
        ASSERT_EQ(colour.size(), QSize(32, 32));
        ASSERT_EQ(grey.size(), QSize(32, 32));

        // Drawn, but on a transparent ground.
        const int covered = opaquePixels(colour);
        EXPECT_GT(covered, 32);
        EXPECT_LT(covered, 32 * 32);

        bool hasColour = false;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb c = colour.pixel(x, y), g = grey.pixel(x, y);
                ASSERT_EQ(qAlpha(c), qAlpha(g)) << "shape differs at " << x << "," << y;
                if (qAlpha(g) == 0)
                    continue;
                // Largest channel minus smallest: (120, 123, 118) gives 5 and passes as grey,
                // (120, 127, 120) gives 7 and fails.
                const int spread = std::max({qRed(g), qGreen(g), qBlue(g)})
                                   - std::min({qRed(g), qGreen(g), qBlue(g)});
                ASSERT_LE(spread, 6) << "saturated grey pixel at " << x << "," << y;
                hasColour |= qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
            }
        }
        EXPECT_TRUE(hasColour) << "colour version is plain grey";
    }
}

TEST(IconFiles, ProgramIconComesAtItsThreeSizes)
{
    const std::pair<const char*, int> icons[] = {{"zelvio", 256}, {"zelvio-48", 48}, {"zelvio-32", 32}};
    for (const auto& [name, size] : icons) {
        SCOPED_TRACE(name);
        const QImage image = load(QString::fromLatin1(name));
        ASSERT_EQ(image.size(), QSize(size, size));
        // More than half the area must be drawn: over 32768 pixels at 256, over 1152 at 48.
        EXPECT_GT(opaquePixels(image), size * size / 2);
    }
}
