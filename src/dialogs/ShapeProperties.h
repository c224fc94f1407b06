#pragma once

class CDoc;
class CShape;
class QWidget;

// Whether the shape's kind has a properties dialog (counters have none).
bool HasPropertyDialog(const CShape& shape);

// The dialog of the shape's kind: the line dialog for lines, rectangles, ellipses and
// arrows, the sheets for text boxes, scales, distances and areas. The values are written
// on OK and nothing is recorded; true when confirmed.
bool CollectShapeProperties(const CDoc& doc, CShape& shape, QWidget* parent);

// The Properties command on one shape: its dialog, a confirmed edit recorded as one
// undoable step of doc, which holds the shape (true then), "No properties are available"
// for a kind without one.
bool EditShapeProperties(CDoc& doc, CShape& shape, QWidget* parent);
