/*
 * Turns element names into shape objects and rebuilds the two shapes of a legend. CreateShape
 * returns a fresh shape holding its defaults, which the caller owns and then fills through
 * ReadXml. ReadLegend reads one element into both a box and an arrow, then uses AttachArrowToBox
 * to join them.
 */
#include "shapes/ShapeFactory.h"

#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CScale.h"
#include "shapes/ShapeValues.h"

std::unique_ptr<CShape> CreateShape(QStringView name)
{
    if (name == u"line")
        return std::make_unique<CLine>();
    if (name == u"rectangle")
        return std::make_unique<CRectangle>();
    if (name == u"ellipse")
        return std::make_unique<CEllipse>();
    if (name == u"arrow")
        return std::make_unique<CArrow>();
    if (name == u"comment")
        return std::make_unique<CComment>();
    if (name == u"scale")
        return std::make_unique<CScale>();
    if (name == u"ruler")
        return std::make_unique<CRuler>();
    if (name == u"polygon")
        return std::make_unique<CPolygon>();
    if (name == u"counter")
        return std::make_unique<CCounter>();
    return nullptr;
}

bool ReadLegend(const CXMLElement& element, LegendShapes& legend)
{
    legend.box = std::make_unique<CComment>();
    if (!legend.box->ReadXml(element))
        return false;
    legend.arrow = std::make_unique<CArrow>();
    if (!legend.arrow->ReadXml(element))
        return false;
    // Comes after both reads because it needs the box's final bounds and the arrow's end.
    AttachArrowToBox(*legend.box, *legend.arrow);
    return true;
}

// The horizontal position is tested first, so an end off to the side starts the arrow at the
// middle of that side, even if it is also above or below. For a box at 100,100 of 50 × 20 and an
// end at 200,300, the start is 150,110. An end within the box starts it at the centre.
void AttachArrowToBox(const CComment& box, CArrow& arrow)
{
    const ShapeRect& b = box.bounds;
    const int64_t left = b.left, top = b.top, right = left + b.width, bottom = top + b.height;
    const int64_t middleX = left + b.width / 2, middleY = top + b.height / 2;
    const QPoint end = arrow.End();
    int64_t sx = middleX, sy = middleY;
    if (end.x() < left)
        sx = left;
    else if (end.x() > right)
        sx = right;
    else if (end.y() < top)
        sy = top;
    else if (end.y() > bottom)
        sy = bottom;
    arrow.SetPoints(QPoint(Saturate(sx), Saturate(sy)), end);
}
