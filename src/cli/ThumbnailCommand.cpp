#include "cli/ThumbnailCommand.h"

#include "cli/ToolCommands.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "app/ToolMessages.h"
#include "document/CMyImage.h"
#include "document/Thumbnails.h"
#include "pixels/ImageEncoders.h"


const char kThumbnailUsage[] = "thumbnail FILE OUT.png SIZE";
const char kThumbnailHelp[] =
    "Renders the page of FILE (a document, .zelv or .tvi, or a picture) as the Library\n"
    "page shows it, fitted within SIZE x SIZE pixels (1..65500; never enlarged), and\n"
    "writes it to OUT as PNG whatever its extension: the thumbnailer file managers run.";

int RunThumbnail(const QStringList& arguments, QTextStream&, QTextStream& err)
{
    bool ok = false;
    const int size = arguments[2].toInt(&ok);
    if (!ok || size < 1 || size > CMyImage::kMaxDimension)
        return ToolError(err, 2, Str::ToolBadValue,
                         {QStringLiteral("SIZE"), FormatText(UiString(Str::ToolSizeValue), {CMyImage::kMaxDimension}), arguments[2]});
    const QImage thumbnail = MakeThumbnail(arguments[0], size);
    if (thumbnail.isNull())
        return CannotOpenDocument(err, arguments[0]);
    if (!SaveImageAs(thumbnail, arguments[1], u"image/png"))
        return ToolError(err, 1, Str::CannotSaveFile, {arguments[1]});
    return 0;
}
