#pragma once
#include "app/CounterColors.h"

#include <QString>

#include <vector>

class CDoc;
class CShape;

// The document's measurements as a results table for spreadsheets: comma-separated
// values (quoted where needed, records ended by CR LF) in UTF-8 without byte-order mark.
// The first seven columns are those scripts have always read:
//   n,kind,value,unit,percent,group,text
// each ruler ("distance") and polygon ("area") in drawing order, then each counter group
// that has a dot ("count"). After them the rectangles, ellipses, freehand lines and lines
// in drawing order ("rectangle", "ellipse", "freehand", "line"), whose value is their
// perimeter or length, so that the rows and numbers of older tables stay as they were.
// Then, in every row:
//   perimeter,length,file,width,height,scale,pixels_per_unit,group_name,date
// the perimeter (polygons, rectangles, ellipses) or length (distances, freehand lines,
// lines) in the scale's unit, in pixels without a scale; then the document's context:
// the name of its file (or of the picture it was opened from), the picture's size, the
// scale's objective and pixels per unit, the name of the row's counter group and when
// that file was last written (ISO 8601, local time with its offset).
// Numbers use "." whatever the language and never an exponent; text is what the page
// shows in the interface language, and a text starting as a formula would is guarded.

// True when there is something worth exporting: a scale and something it measures.
bool HasExportableMeasurements(const CDoc& doc);

// One line of that table without its number and the document's context: numbers already
// written as the CSV has them, texts as they are, and the shape measured (none for a
// counter group).
struct MeasurementRow {
    QString kind{}, value{}, unit{}, percent{}, group{}, text{};
    QString perimeter{}, length{}, groupName{};
    const CShape* shape = nullptr;
};

// The table's lines in its order; the CSV is written from them, and so is whatever else
// lists the measurements.
std::vector<MeasurementRow> MeasurementRows(const CDoc& doc, const CounterGroupNames& groupNames);

QString MeasurementsCsv(const CDoc& doc, const CounterGroupNames& groupNames);

// Writes the table to path, replacing the file only once it is complete.
bool WriteMeasurementsCsv(const CDoc& doc, const CounterGroupNames& groupNames, const QString& path);

// One field as RFC 4180 wants it: quoted, inner quotes doubled, when it holds a comma,
// a quote or a line break; as it is otherwise.
QString CsvField(const QString& field);

// A text cell: a text that starts with what spreadsheets take for a formula (=, +, -,
// @, a tab or a carriage return) gets an apostrophe in front, then it is quoted as
// CsvField does.
QString CsvText(const QString& text);

// A number cell: as "%g" writes it with "." as decimal point, except that what "%g"
// would write with an exponent is written out in full (hundredths for large values, six
// significant digits for small ones). Empty for infinities and not-a-number.
QString CsvNumber(double value);
