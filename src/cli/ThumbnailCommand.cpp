#include "cli/ThumbnailCommand.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CMyImage.h"
#include "document/Thumbnails.h"
#include "platform/ImageEncoders.h"

#include <QFileInfo>

const char kThumbnailUsage[] = "thumbnail FILE OUT.png SIZE";
const char kThumbnailHelp[] =
    "Renders the page of FILE (a document, .zelv or .tvi, or a picture) as the Library\n"
    "page shows it, fitted within SIZE x SIZE pixels (1..16384; never enlarged), and\n"
    "writes it to OUT as PNG whatever its extension: the thumbnailer file managers run.";

int RunThumbnail(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    bool ok = false;
    const int size = arguments[2].toInt(&ok);
    if (!ok || size < 1 || size > CMyImage::kMaxDimension) {
        err << "zelvio-tool: thumbnail SIZE is a whole number of pixels, 1.." << CMyImage::kMaxDimension << ": "
            << arguments[2] << '\n';
        return 2;
    }
    const QImage thumbnail = MakeThumbnail(arguments[0], size);
    if (thumbnail.isNull()) {
        err << FormatText(UiString(Str::CannotOpenFile), {QFileInfo(arguments[0]).fileName()}) << '\n';
        return 1;
    }
    if (!SaveImageAs(thumbnail, arguments[1], u"image/png")) {
        err << FormatText(UiString(Str::CannotSaveFile), {QFileInfo(arguments[1]).fileName()}) << '\n';
        return 1;
    }
    return 0;
}
