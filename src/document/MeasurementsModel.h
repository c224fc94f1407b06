#pragma once
#include "document/MeasurementsCsv.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class CDoc;

// The document's measurements as a table for the windows: one row per line of the
// measurements table, in its order, kept up to date from the document's announcements.
// Each announcement reads the table once and tells the views only what it changed: rows
// whose figures changed, a block of rows added or taken away, or, when the document was
// replaced, the whole table.
class MeasurementsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kNumber, kKind, kLabel, kValue, kPerimeter, kUnit, kPercent, kGroup, kColumnCount };
    // What a sorting proxy sorts by: numbers as numbers, texts as texts.
    static constexpr int kSortRole = Qt::UserRole;

    // groupNames gives the counter groups' names as they are at the time of reading.
    MeasurementsModel(const CDoc& doc, std::function<CounterGroupNames()> groupNames, QObject* parent = nullptr);

    // While not following, announcements are only noted; following again reads the
    // document if it changed meanwhile.
    void SetFollowing(bool following);
    // Reads the document again (after the groups were renamed, say).
    void Refresh();

    const MeasurementRow& Row(int row) const { return m_rows[size_t(row)]; }
    const std::vector<MeasurementRow>& Rows() const { return m_rows; }

    // These rows as text a spreadsheet pastes as a table: the header line, then one line
    // per row in the order given, cells as shown, separated by tabs.
    QString TabSeparated(const std::vector<int>& rows) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void OnDocumentChanged(bool replaced);
    // Takes the new rows in, telling the views what changed.
    void Update(std::vector<MeasurementRow> rows, bool replaced);
    QString Shown(int row, int column) const;

    const CDoc& m_doc;
    std::function<CounterGroupNames()> m_groupNames;
    std::vector<MeasurementRow> m_rows;
    bool m_following = true;
    bool m_stale = false;
};
