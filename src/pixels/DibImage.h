#pragma once
#include "pixels/DibFormat.h"

#include <QImage>
#include <QPoint>
#include <QTransform>

class QPainter;

// Qt views of a packed bitmap. `header` must be followed in memory by its colour table
// or masks (a packed bitmap that CMyImage accepted), `bits` is its first pixel row.
// Without a bitmap (null header or bits) there is nothing to wrap or draw.

// The pixel rows wrapped in place, in memory order: for a bottom-up bitmap (positive
// height) row 0 of the QImage is the bottom row of the picture. Painting into the
// writable wrapper changes the bitmap's own bytes; the const one copies on write.
// Null when Qt has no format for the pixels: 4 bits per pixel, or channel masks other
// than 5-5-5 and 5-6-5 at 16 bits, 8-8-8 (either order) at 32 bits.
QImage WrapDibRows(const BitmapInfoHeader* header, uint8_t* bits);
QImage WrapDibRows(const BitmapInfoHeader* header, const uint8_t* bits);

// Maps picture coordinates (y down from the top row) onto the rows of WrapDibRows, so a
// painter on the wrapper draws the picture upright.
QTransform DibRowsTransform(const BitmapInfoHeader* header);

// Draws the picture upright at natural size with its top-left pixel at topLeft, reading
// the bitmap in place whenever WrapDibRows can wrap it.
void DrawDib(QPainter& painter, QPoint topLeft, const BitmapInfoHeader* header, const uint8_t* bits);

// The colour table of a 1-, 4- or 8-bit bitmap as Qt colours, all 2^depth entries: those
// past a short table are black, as the bitmap shows them.
QList<QRgb> DibColorTable(const BitmapInfoHeader& header);

// An upright copy of the picture that owns its pixels, for encoders and the clipboard.
QImage DibToImage(const BitmapInfoHeader* header, const uint8_t* bits);
