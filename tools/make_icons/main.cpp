// Draws Zelvio's toolbar icons (colour and disabled grey, 32 x 32) and the
// program icon into a folder, optionally a contact sheet to look at them, and
// optionally the program icon at the desktop's sizes as a hicolor theme tree.
#include "IconKit.h"
#include "ToolbarIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

namespace {

QImage drawIcon(const IconRecipe& recipe)
{
    QImage image = IconKit::blankImage(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    recipe.draw(p);
    return image;
}

QImage drawApp(int size)
{
    QImage image = IconKit::blankImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawAppIcon(p, size);
    return image;
}

// Reports a failed write and returns false instead of stopping, so callers can go on with the
// other images and still know that one failed.
bool save(const QImage& image, const QString& path)
{
    if (image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        return true;
    std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
    return false;
}

// Every icon enlarged four times without smoothing, colour row above grey row,
// on a toolbar-like grey, with the program icon at its three sizes.
QImage contactSheet(const QList<QImage>& colour, const QList<QImage>& grey)
{
    // A cell is the enlarged icon plus an 8-pixel gap: 32 * 4 + 8 = 136.
    const int zoom = 4, cell = 32 * zoom + 8, perRow = 7;
    // Rounds up so that a part-filled last row gets its space: 15 icons give 21 / 7 = 3 rows.
    const int rows = (colour.size() + perRow - 1) / perRow;
    // Below the enlarged rows, 88 holds the two real-size rows of 40 plus a gap, and 264 holds the
    // 256-pixel program icon plus a gap. Change these together with the positions used below.
    QImage sheet(perRow * cell + 8, rows * 2 * cell + 8 + 88 + 264, QImage::Format_ARGB32);
    sheet.fill(QColor(0xef, 0xf0, 0xf1));
    QPainter p(&sheet);
    // Both lists are read with the same index, so grey must hold the counterpart of each colour
    // icon in the same order.
    for (int i = 0; i < colour.size(); ++i) {
        // A row of icons takes two cells in height, colour then grey. Icon 8 is in column 1, row
        // 1, so it lands at x = 144, y = 280.
        const int x = 8 + (i % perRow) * cell, y = 8 + (i / perRow) * 2 * cell;
        p.drawImage(QRect(x, y, 32 * zoom, 32 * zoom), colour[i]);
        p.drawImage(QRect(x, y + cell, 32 * zoom, 32 * zoom), grey[i]);
    }
    // The real size too, as a toolbar would show them.
    const int stripY = 8 + rows * 2 * cell;
    for (int i = 0; i < colour.size(); ++i) {
        p.drawImage(8 + i * 40, stripY, colour[i]);
        p.drawImage(8 + i * 40, stripY + 40, grey[i]);
    }
    const int appY = stripY + 88;
    p.drawImage(8, appY, drawApp(256));
    p.drawImage(280, appY, drawApp(48));
    p.drawImage(340, appY, drawApp(32));
    // The two small sizes again, four times enlarged, to show their single pixels.
    p.drawImage(QRect(390, appY, 128, 128), drawApp(32));
    p.drawImage(QRect(530, appY, 192, 192), drawApp(48));
    return sheet;
}

// The sizes desktops ask the hicolor theme for.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool saveThemeIcons(const QString& themeDir)
{
    bool ok = true;
    for (const int size : kThemeSizes) {
        // Both %2 marks take the size, so 48 gives a folder ending in 48x48/apps.
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(size);
        if (!QDir().mkpath(apps)) {
            std::fprintf(stderr, "make_icons: cannot create %s\n", qPrintable(apps));
            ok = false;
            // A folder that can't be made costs only its own size; the rest are still written.
            continue;
        }
        ok &= save(drawApp(size), apps + QStringLiteral("/zelvio.png"));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is built, because Qt picks its platform plugin
    // there. Offscreen needs no display; a platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString outDir, sheetPath, themeDir;
    // Each option takes the argument after it as its value, and ++i steps over that value. The
    // first argument left over is the output folder; further ones are ignored.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sheet") && i + 1 < args.size())
            sheetPath = args[++i];
        else if (args[i] == QLatin1String("--hicolor") && i + 1 < args.size())
            themeDir = args[++i];
        else if (outDir.isEmpty())
            outDir = args[i];
    }
    if (outDir.isEmpty()) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER [--sheet SHEET.png] [--hicolor THEME_FOLDER]\n");
        return 2;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "make_icons: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    const QDir dir(outDir);

    bool ok = true;
    QList<QImage> colour, grey;
    // The order of the three lists is also the order on the contact sheet. Each recipe yields two
    // files, such as play.png and play-g.png.
    for (const IconRecipe& recipe : fileIcons() + toolIcons() + videoIcons()) {
        colour.append(drawIcon(recipe));
        // Made from the colour image just appended, which keeps the two lists in step for
        // contactSheet().
        grey.append(IconKit::greyed(colour.last()));
        const QString name = QString::fromLatin1(recipe.name);
        ok &= save(colour.last(), dir.filePath(name + QStringLiteral(".png")));
        ok &= save(grey.last(), dir.filePath(name + QStringLiteral("-g.png")));
    }
    ok &= save(drawApp(256), dir.filePath(QStringLiteral("zelvio.png")));
    ok &= save(drawApp(48), dir.filePath(QStringLiteral("zelvio-48.png")));
    ok &= save(drawApp(32), dir.filePath(QStringLiteral("zelvio-32.png")));
    // Comes after the loop because it needs the full lists. The path is used as given, not placed
    // inside the output folder.
    if (!sheetPath.isEmpty())
        ok &= save(contactSheet(colour, grey), sheetPath);
    if (!themeDir.isEmpty())
        ok &= saveThemeIcons(themeDir);
    return ok ? 0 : 1;
}
