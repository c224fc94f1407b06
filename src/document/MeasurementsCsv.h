#pragma once
#include <QByteArray>
#include <QString>

class CDoc;

// The document's measurements as a results table for spreadsheets: comma-separated
// values (quoted where needed, records ended by CR LF) in UTF-8 without byte-order mark.
// Header `n,kind,value,unit,percent,group,text`, then each ruler ("distance") and polygon
// ("area") in drawing order, then each counter group that has a dot ("count"). Values
// use "." whatever the language; text is what the page shows in the interface language.

// True when there is something worth exporting: a scale and a distance, area or counter.
bool HasExportableMeasurements(const CDoc& doc);

QString MeasurementsCsv(const CDoc& doc);

// Writes the table to path, replacing the file only once it is complete.
bool WriteMeasurementsCsv(const CDoc& doc, const QString& path);

// One field as RFC 4180 wants it: quoted, inner quotes doubled, when it holds a comma,
// a quote or a line break; as it is otherwise.
QString CsvField(const QString& field);
