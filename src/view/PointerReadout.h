#pragma once
#include <QPointF>
#include <QString>
#include <optional>

class CDoc;

// What the status bar tells of the picture under the pointer: where it is, in the scale's
// unit when the document has a scale (else in picture pixels), and the pixel's colour.
struct PointerReadout {
    int pixelX = 0, pixelY = 0; // the picture pixel under the pointer, from its top-left
    std::optional<double> unitX, unitY; // the position in the scale's unit
    QString unit;
    int red = 0, green = 0, blue = 0, grey = 0;
};

// The read-out at a page point (fractions kept: zoomed in, one picture pixel spans several
// screen pixels and the pixel under the pointer is the one whose square holds the point);
// nothing off the picture or without one.
std::optional<PointerReadout> ReadoutAt(const CDoc& doc, QPointF page);
// The status bar's text of a read-out, empty for none.
QString ReadoutText(const std::optional<PointerReadout>& readout);
