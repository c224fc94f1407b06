#pragma once
#include "shapes/CArrow.h"
#include "shapes/CComment.h"

#include <QStringView>
#include <memory>

class CXMLElement;

// The shape a document element names, with the defaults its reader starts from; nothing
// for other names, "legend" included (it makes two shapes, see ReadLegend).
std::unique_ptr<CShape> CreateShape(QStringView elementName);

// The legend of older documents: a text box sized to its text, and an arrow from the
// box's edge facing the arrow's end to that end.
struct LegendShapes {
    std::unique_ptr<CComment> box;
    std::unique_ptr<CArrow> arrow;
};
// False when a value is malformed; the shapes read so far are left in legend.
bool ReadLegend(const CXMLElement& element, LegendShapes& legend);

// Moves the arrow's start onto the box, its end staying where it is.
void AttachArrowToBox(const CComment& box, CArrow& arrow);
