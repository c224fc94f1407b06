#pragma once

class CShape;
class QWidget;

// The Properties command on one shape: the line dialog for lines, rectangles, ellipses
// and arrows, the sheets for text boxes, scales, distances and areas, and "No properties
// are available" for anything else. A confirmed edit is recorded as one undoable step;
// true then.
bool EditShapeProperties(CShape& shape, QWidget* parent);
