#include "document/MeasurementsModel.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"

#include <algorithm>

namespace {

constexpr int kHeaderSlots[] = {Str::ResultsNumber, Str::ResultsKind,    Str::ResultsLabel,
                                Str::ResultsValue,  Str::ResultsPerimeter, Str::ResultsUnit,
                                Str::ResultsPercent, Str::ResultsGroup};
static_assert(std::size(kHeaderSlots) == MeasurementsModel::kColumnCount);

bool IsNumeric(int column)
{
    return column == MeasurementsModel::kNumber || column == MeasurementsModel::kValue
           || column == MeasurementsModel::kPerimeter || column == MeasurementsModel::kPercent;
}

// The same line of the table: the same shape, or the same counter group.
bool SameLine(const MeasurementRow& a, const MeasurementRow& b)
{
    return a.shape == b.shape && a.kind == b.kind && (a.shape || a.group == b.group);
}

bool SameFigures(const MeasurementRow& a, const MeasurementRow& b)
{
    return a.shape == b.shape && a.kind == b.kind && a.value == b.value && a.unit == b.unit
           && a.percent == b.percent && a.group == b.group && a.text == b.text && a.perimeter == b.perimeter
           && a.length == b.length && a.groupName == b.groupName;
}

QString KindShown(const QString& kind)
{
    static const std::pair<const char16_t*, int> kKinds[] = {
        {u"distance", Str::KindDistance}, {u"area", Str::KindArea},       {u"count", Str::KindCount},
        {u"rectangle", Str::Rectangle},   {u"ellipse", Str::Ellipse},     {u"freehand", Str::KindFreehand},
        {u"line", Str::KindLine},
    };
    for (const auto& [name, slot] : kKinds)
        if (kind == QStringView(name))
            return UiString(slot);
    return kind;
}

// A number as the table has it ("." always), with the interface's decimal separator.
QString NumberShown(const QString& number)
{
    return QString(number).replace(u'.', DecimalSeparator());
}

} // namespace

MeasurementsModel::MeasurementsModel(const CDoc& doc, std::function<CounterGroupNames()> groupNames, QObject* parent)
    : QAbstractTableModel(parent)
    , m_doc(doc)
    , m_groupNames(std::move(groupNames))
    , m_rows(MeasurementRows(doc, m_groupNames()))
{
    connect(&doc.Events(), &DocEvents::Changed, this, [this](DocChanges what) {
        if (what & (DocChange::Shapes | DocChange::Measurements | DocChange::Image | DocChange::Path))
            OnDocumentChanged(bool(what & DocChange::Path));
    });
}

void MeasurementsModel::SetFollowing(bool following)
{
    m_following = following;
    if (following && m_stale)
        OnDocumentChanged(true);
}

void MeasurementsModel::Refresh()
{
    OnDocumentChanged(false);
}

void MeasurementsModel::OnDocumentChanged(bool replaced)
{
    if (!m_following) {
        // The rows kept may name shapes that are gone by the time the table follows again.
        m_stale = true;
        return;
    }
    const bool wasStale = std::exchange(m_stale, false);
    Update(MeasurementRows(m_doc, m_groupNames()), replaced || wasStale);
}

void MeasurementsModel::Update(std::vector<MeasurementRow> rows, bool replaced)
{
    // Another document may have shapes where the old one had its own: no line is the same.
    const size_t oldSize = m_rows.size(), newSize = rows.size();
    size_t prefix = 0, suffix = 0;
    if (!replaced) {
        const size_t common = std::min(oldSize, newSize);
        while (prefix < common && SameLine(m_rows[prefix], rows[prefix]))
            ++prefix;
        while (suffix < common - prefix && SameLine(m_rows[oldSize - 1 - suffix], rows[newSize - 1 - suffix]))
            ++suffix;
    }
    const size_t oldMiddle = oldSize - prefix - suffix, newMiddle = newSize - prefix - suffix;
    if (replaced || (oldMiddle != 0 && newMiddle != 0 && oldMiddle != newMiddle)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // A block of lines came or went: the views hear of it, then of the figures of the
    // lines kept that changed with it (the shares of the counter groups, say).
    if (newMiddle < oldMiddle) {
        beginRemoveRows({}, int(prefix), int(prefix + oldMiddle - 1));
        m_rows.erase(m_rows.begin() + qsizetype(prefix), m_rows.begin() + qsizetype(prefix + oldMiddle));
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        beginInsertRows({}, int(prefix), int(prefix + newMiddle - 1));
        m_rows.insert(m_rows.begin() + qsizetype(prefix), rows.begin() + qsizetype(prefix),
                      rows.begin() + qsizetype(prefix + newMiddle));
        endInsertRows();
    }
    int first = -1, last = -1;
    for (size_t i = 0; i < newSize; ++i) {
        if (SameFigures(m_rows[i], rows[i]))
            continue;
        if (first < 0)
            first = int(i);
        last = int(i);
    }
    m_rows = std::move(rows);
    if (first >= 0)
        Q_EMIT dataChanged(index(first, 0), index(last, kColumnCount - 1));
}

int MeasurementsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MeasurementsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString MeasurementsModel::Shown(int row, int column) const
{
    const MeasurementRow& line = m_rows[size_t(row)];
    switch (column) {
    case kNumber: return QString::number(row + 1);
    case kKind: return KindShown(line.kind);
    case kLabel: return line.text;
    case kValue: return NumberShown(line.value);
    case kPerimeter: return NumberShown(line.perimeter);
    case kUnit: return line.unit;
    case kPercent: return NumberShown(line.percent);
    case kGroup:
        if (line.group.isEmpty())
            return {};
        return line.groupName.isEmpty() ? FormatText(UiString(Str::CounterGroupNumber), {line.group.toInt()})
                                        : line.groupName;
    default: return {};
    }
}

QVariant MeasurementsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole: return Shown(row, column);
    case Qt::TextAlignmentRole:
        return IsNumeric(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case kSortRole: {
        if (column == kNumber)
            return row;
        if (!IsNumeric(column))
            return Shown(row, column);
        const MeasurementRow& line = m_rows[size_t(row)];
        const QString& number = column == kValue ? line.value : column == kPerimeter ? line.perimeter : line.percent;
        bool ok = false;
        const double value = number.toDouble(&ok);
        return ok ? QVariant(value) : QVariant(); // an empty cell sorts after the figures
    }
    default: return {};
    }
}

QVariant MeasurementsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return UiString(kHeaderSlots[section]);
}

QString MeasurementsModel::TabSeparated(const std::vector<int>& rows) const
{
    // A tab or a line break inside a cell would split it: they become spaces.
    const auto cell = [](QString text) {
        for (QChar& c : text)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        return text;
    };
    QString text;
    for (int column = 0; column < kColumnCount; ++column)
        text += (column ? QStringLiteral("\t") : QString()) + UiString(kHeaderSlots[column]);
    text += u'\n';
    for (int row : rows) {
        if (row < 0 || row >= int(m_rows.size()))
            continue;
        for (int column = 0; column < kColumnCount; ++column)
            text += (column ? QStringLiteral("\t") : QString()) + cell(Shown(row, column));
        text += u'\n';
    }
    return text;
}
