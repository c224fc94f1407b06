#include "document/MeasurementsCsv.h"

#include "document/CDoc.h"
#include "shapes/CCounter.h"
#include "shapes/CPolygon.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeValues.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

QString Number(std::optional<double> value)
{
    return value ? CsvNumber(*value) : QString();
}

// What every row repeats: where the measurements come from.
struct Context {
    QString file, width, height, scale, pixelsPerUnit, date;
};

Context ContextOf(const CDoc& doc)
{
    Context context;
    // A picture opened as it is stands for the document until it is saved as one.
    if (const QString& path = doc.m_path.isEmpty() ? doc.m_picturePath : doc.m_path; !path.isEmpty()) {
        const QFileInfo info(path);
        context.file = info.fileName();
        if (const QDateTime written = info.lastModified(); info.exists() && written.isValid())
            context.date = written.toOffsetFromUtc(written.offsetFromUtc()).toString(Qt::ISODate);
    }
    if (const std::optional<QSize> image = doc.MeasuredImageSize()) {
        context.width = QString::number(image->width());
        context.height = QString::number(std::abs(qint64(image->height())));
    }
    if (const CScale* scale = doc.m_scale) {
        context.scale = scale->objectiveLabel;
        context.pixelsPerUnit = CsvNumber(scale->PixelsPerUnit());
    }
    return context;
}

class CsvTable {
public:
    explicit CsvTable(Context context) : m_context(std::move(context))
    {
        m_text = QStringLiteral("n,kind,value,unit,percent,group,text,"
                                "perimeter,length,file,width,height,scale,pixels_per_unit,group_name,date\r\n");
    }

    void Add(const MeasurementRow& row)
    {
        const QString cells[] = {
            QString::number(++m_count), CsvText(row.kind), row.value, CsvText(row.unit), row.percent, row.group,
            CsvText(row.text), row.perimeter, row.length, CsvText(m_context.file), m_context.width,
            m_context.height, CsvText(m_context.scale), m_context.pixelsPerUnit, CsvText(row.groupName),
            CsvText(m_context.date),
        };
        for (const QString& cell : cells) {
            if (&cell != cells)
                m_text += u',';
            m_text += cell;
        }
        m_text += QStringLiteral("\r\n");
    }
    const QString& Text() const { return m_text; }

private:
    Context m_context;
    QString m_text;
    int m_count = 0;
};

QString KindName(int kind)
{
    switch (kind) {
    case kKindRectangle: return QStringLiteral("rectangle");
    case kKindEllipse: return QStringLiteral("ellipse");
    case kKindLine: return QStringLiteral("freehand");
    default: return QStringLiteral("line");
    }
}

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

QString CsvText(const QString& text)
{
    static constexpr char16_t kFormulaStarts[] = u"=+-@\t\r";
    if (!text.isEmpty() && QStringView(kFormulaStarts).contains(text.front()))
        return CsvField(u'\'' + text);
    return CsvField(text);
}

QString CsvNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    const QString general = FileReal(value);
    if (!general.contains(u'e'))
        return general;
    // Large values are measurements at hundredths; small ones keep six significant digits.
    const double magnitude = std::abs(value);
    const int decimals = magnitude >= 1 ? 2 : 5 - int(std::floor(std::log10(magnitude)));
    std::string buffer(size_t(decimals) + 320, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    QString fixed = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (fixed.contains(u'.')) {
        while (fixed.endsWith(u'0'))
            fixed.chop(1);
        if (fixed.endsWith(u'.'))
            fixed.chop(1);
    }
    return fixed;
}

bool HasExportableMeasurements(const CDoc& doc)
{
    if (!doc.m_scale)
        return false;
    for (const auto& shape : doc.m_shapes)
        if (shape->kind == kKindCounter || PerimeterOf(*shape) || LengthOf(*shape))
            return true;
    return false;
}

std::vector<MeasurementRow> MeasurementRows(const CDoc& doc, const CounterGroupNames& groupNames)
{
    const CScale* scale = doc.m_scale;
    const QString unit = scale ? scale->unit : QString();
    const std::optional<QSize> image = doc.MeasuredImageSize();
    const auto inUnit = [scale](std::optional<double> pixels) {
        return pixels ? CsvNumber(InDocumentUnit(*pixels, scale).value) : QString();
    };
    std::vector<MeasurementRow> rows;
    for (const auto& shape : doc.m_shapes) {
        if (shape->kind == kKindRuler) {
            if (const auto* ruler = dynamic_cast<const CRuler*>(shape.get()))
                rows.push_back({.kind = QStringLiteral("distance"), .value = Number(ruler->MeasuredLength(scale)),
                                .unit = unit, .text = ruler->text, .length = inUnit(ruler->Length()), .shape = ruler});
        } else if (shape->kind == kKindPolygon) {
            if (const auto* polygon = dynamic_cast<const CPolygon*>(shape.get()))
                rows.push_back({.kind = QStringLiteral("area"), .value = Number(polygon->MeasuredArea(scale)),
                                .unit = scale ? unit + u'\u00B2' : QString(),
                                .percent = Number(polygon->ImageShare(image)), .text = polygon->text,
                                .perimeter = inUnit(polygon->Perimeter()), .shape = polygon});
        }
    }
    for (int group = 0; group < CCounter::kGroupCount; ++group) {
        const int count = doc.m_counterCounts[group];
        if (count > 0)
            rows.push_back({.kind = QStringLiteral("count"), .value = QString::number(count),
                            .percent = QString::number(CounterShare(count, doc.m_counterTotal)),
                            .group = QString::number(group + 1), .text = QStringLiteral("= %1").arg(count),
                            .groupName = groupNames[size_t(group)]});
    }
    // Kinds measured since: after the older rows, so those keep their numbers.
    for (const auto& shape : doc.m_shapes) {
        if (shape->kind == kKindRuler || shape->kind == kKindPolygon)
            continue;
        const std::optional<double> perimeter = PerimeterOf(*shape);
        const std::optional<double> length = LengthOf(*shape);
        if (!perimeter && !length)
            continue;
        const UnitLength measure = InDocumentUnit(perimeter ? *perimeter : *length, scale);
        rows.push_back({.kind = KindName(shape->kind), .value = CsvNumber(measure.value), .unit = measure.unit,
                        .perimeter = inUnit(perimeter), .length = inUnit(length), .shape = shape.get()});
    }
    return rows;
}

QString MeasurementsCsv(const CDoc& doc, const CounterGroupNames& groupNames)
{
    CsvTable table(ContextOf(doc));
    for (const MeasurementRow& row : MeasurementRows(doc, groupNames))
        table.Add(row);
    return table.Text();
}

bool WriteMeasurementsCsv(const CDoc& doc, const CounterGroupNames& groupNames, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = MeasurementsCsv(doc, groupNames).toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}
