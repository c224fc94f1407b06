#include "view/PointerReadout.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "document/Histogram.h"
#include "shapes/CScale.h"

#include <cmath>

std::optional<PointerReadout> ReadoutAt(const CDoc& doc, QPointF page)
{
    const CMyImage* image = doc.CurrentImage();
    if (doc.m_empty || !image || image->IsEmpty())
        return std::nullopt;
    // Picture pixel i covers page [margin + i, margin + i + 1): floor, never round.
    const double x = page.x() - CDoc::kMargin, y = page.y() - CDoc::kMargin;
    const int px = int(std::floor(x)), py = int(std::floor(y));
    if (px < 0 || py < 0 || px >= image->Width() || py >= std::abs(image->Height()))
        return std::nullopt;
    const int color = image->GetPixel(px, py);
    if (color < 0)
        return std::nullopt;
    PointerReadout readout;
    readout.pixelX = px;
    readout.pixelY = py;
    readout.red = color & 0xFF;
    readout.green = color >> 8 & 0xFF;
    readout.blue = color >> 16 & 0xFF;
    readout.grey = GreyLevel(readout.red, readout.green, readout.blue);
    if (doc.m_scale && doc.m_scale->PixelsPerUnit() > 0) {
        readout.unitX = doc.m_scale->ToUnit(x);
        readout.unitY = doc.m_scale->ToUnit(y);
        readout.unit = doc.m_scale->unit;
    }
    return readout;
}

QString ReadoutText(const std::optional<PointerReadout>& readout)
{
    if (!readout)
        return QString();
    const PointerReadout& r = *readout;
    const QString position = r.unitX ? FormatText(u"x %g  y %g %s", {*r.unitX, *r.unitY, r.unit})
                                     : FormatText(u"x %d  y %d %s", {r.pixelX, r.pixelY, UiString(Str::ReadoutPixels)});
    return position + QStringLiteral("    ") + FormatText(UiString(Str::ReadoutColour), {r.red, r.green, r.blue, r.grey});
}
