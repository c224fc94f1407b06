/*
 * Turns a document's rulers, polygons and counter totals into one CSV text and saves it as UTF-8.
 * MeasurementsCsv walks the shapes in drawing order, then the counter groups, and hands each row
 * to a CsvTable, which numbers it and passes every field through CsvField. WriteMeasurementsCsv
 * builds the whole text in memory before writing it. The document is only read.
 */
#include "document/MeasurementsCsv.h"

#include "document/CDoc.h"
#include "shapes/CCounter.h"
#include "shapes/CPolygon.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"

#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace {

// A number with "." as decimal separator, as the labels' "%g" writes it.
QString Number(std::optional<double> value)
{
    // Six significant digits: 12.345678 becomes 12.3457 and 1234567 becomes 1.23457e+06. A missing
    // value gives an empty field, not 0.
    return value ? QString::number(*value, 'g', 6) : QString();
}

class CsvTable {
public:
    CsvTable() { m_text = QStringLiteral("n,kind,value,unit,percent,group,text\r\n"); }

    void Add(const QString& kind, const QString& value, const QString& unit, const QString& percent,
             const QString& group, const QString& text)
    {
        // The row number runs on across distances, areas and counts, so it is unique within the
        // table.
        const QStringList fields = {QString::number(++m_count), kind, value, unit, percent, group, text};
        QStringList quoted;
        for (const QString& field : fields)
            quoted.append(CsvField(field));
        m_text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    const QString& Text() const { return m_text; }

private:
    QString m_text;
    int m_count = 0;
};

} // namespace

QString CsvField(const QString& field)
{
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\r')
                             || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer ones would be
    // doubled too: a "b" becomes "a ""b""".
    QString inner = field;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

bool HasExportableMeasurements(const CDoc& doc)
{
    if (!doc.m_scale)
        return false;
    for (const auto& shape : doc.m_shapes)
        if (shape->kind == kKindRuler || shape->kind == kKindPolygon || shape->kind == kKindCounter)
            return true;
    return false;
}

QString MeasurementsCsv(const CDoc& doc)
{
    const CScale* scale = doc.m_scale;
    const QString unit = scale ? scale->unit : QString();
    const std::optional<QSize> image = doc.MeasuredImageSize();
    CsvTable table;
    for (const auto& shape : doc.m_shapes) {
        if (shape->kind == kKindRuler) {
            if (const auto* ruler = dynamic_cast<const CRuler*>(shape.get()))
                table.Add(QStringLiteral("distance"), Number(ruler->MeasuredLength(scale)), unit, {}, {},
                          ruler->text);
        } else if (shape->kind == kKindPolygon) {
            if (const auto* polygon = dynamic_cast<const CPolygon*>(shape.get()))
                table.Add(QStringLiteral("area"), Number(polygon->MeasuredArea(scale)),
                          scale ? unit + u'\u00B2' : QString(), Number(polygon->ImageShare(image)), {},
                          polygon->text);
        }
    }
    for (int group = 0; group < CCounter::kGroupCount; ++group) {
        // Counts come from the document's totals per group, not from the shapes. Groups are
        // numbered from 1 in the table, and empty ones get no row.
        const int count = doc.m_counterCounts[group];
        if (count > 0)
            table.Add(QStringLiteral("count"), QString::number(count), {},
                      QString::number(CounterShare(count, doc.m_counterTotal)), QString::number(group + 1),
                      QStringLiteral("= %1").arg(count));
    }
    return table.Text();
}

bool WriteMeasurementsCsv(const CDoc& doc, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = MeasurementsCsv(doc).toUtf8();
    // Without commit, QSaveFile drops its temporary file and leaves the old one at path untouched,
    // so a short write never replaces it.
    return file.write(bytes) == bytes.size() && file.commit();
}
