#include "view/ResultsPane.h"

#include "app/CAlbum.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "document/MeasurementsCsv.h"
#include "document/MeasurementsModel.h"
#include "shapes/CCounter.h"
#include "view/CChildViewImage.h"
#include "view/DocumentCommands.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// The table keeps the copy key for itself while it has the focus: the window's copies the page.
// Enter opens the current row's shape, as it does on the page.
class ResultsTable : public QTableView {
public:
    ResultsTable(std::function<void()> copy, std::function<void()> open, QWidget* parent)
        : QTableView(parent), m_copy(std::move(copy)), m_open(std::move(open))
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
        return QTableView::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            m_copy();
            event->accept();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            m_open();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    std::function<void()> m_copy;
    std::function<void()> m_open;
};

} // namespace

ResultsPane::ResultsPane(CChildViewImage& view, DocumentCommands& commands, QWidget* parent)
    : QDockWidget(UiString(Str::ResultsTitle), parent)
    , m_view(view)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("resultsPane"));
    // Rows the model adds or takes away may change the table's selection: that is the
    // document's doing, not the user's, until the pane has heard the announcement too.
    connect(&view.Document().Events(), &DocEvents::Changed, this, [this] { m_updating = true; });
    m_model = new MeasurementsModel(view.Document(), [] { return g_album->counterGroupNames; }, this);
    m_model->SetFollowing(false); // until the pane is shown
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(MeasurementsModel::kSortRole);
    m_sorted->setSortLocaleAware(true);

    m_table = new ResultsTable([this] { CopyChosenRows(); }, [this] { EditRow(m_table->currentIndex()); }, this);
    m_table->setObjectName(QStringLiteral("resultsTable"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(-1, Qt::AscendingOrder); // the measurements file's order until a column is chosen
    m_table->setTabKeyNavigation(false);           // Tab leaves the table, arrows move in it
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers); // a double-click opens the shape's properties
    setWidget(m_table);
    setFocusProxy(m_table);

    connect(m_table, &QWidget::customContextMenuRequested, this, &ResultsPane::ShowContextMenu);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &ResultsPane::EditRow);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultsPane::OnRowsChosen);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ResultsPane::OnRowsChosen);
    // The model hears the document first; the rows are then up to date here.
    connect(&view.Document().Events(), &DocEvents::Changed, this, &ResultsPane::OnDocumentChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Another document: the columns fit its figures and labels.
        m_table->resizeColumnsToContents();
        FollowPageSelection();
    });
}

ResultsPane::~ResultsPane() = default;

void ResultsPane::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void ResultsPane::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    m_model->SetFollowing(true);
    FollowPageSelection();
}

void ResultsPane::hideEvent(QHideEvent* event)
{
    QDockWidget::hideEvent(event);
    m_model->SetFollowing(false);
}

void ResultsPane::OnDocumentChanged(DocChanges what)
{
    m_updating = false;
    if (isVisible() && (what & (DocChange::Selection | DocChange::Shapes)))
        FollowPageSelection();
}

std::vector<int> ResultsPane::ChosenRows() const
{
    QModelIndexList chosen = m_table->selectionModel()->selectedRows();
    std::sort(chosen.begin(), chosen.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(size_t(chosen.size()));
    for (const QModelIndex& index : chosen)
        rows.push_back(m_sorted->mapToSource(index).row());
    return rows;
}

void ResultsPane::CopyChosenRows() const
{
    const std::vector<int> rows = ChosenRows();
    if (!rows.empty())
        QGuiApplication::clipboard()->setText(m_model->TabSeparated(rows));
}

bool ResultsPane::Export()
{
    return m_commands.ExportMeasurements();
}

void ResultsPane::OnRowsChosen()
{
    if (m_following || m_updating)
        return;
    CDoc& doc = m_view.Document();
    std::unordered_set<const CShape*> shapes;
    std::array<bool, CCounter::kGroupCount> groups{};
    for (int row : ChosenRows()) {
        const MeasurementRow& line = m_model->Row(row);
        if (line.shape)
            shapes.insert(line.shape);
        else if (const int group = line.group.toInt(); group >= 1 && group <= CCounter::kGroupCount)
            groups[size_t(group - 1)] = true;
    }
    bool changed = false;
    for (const auto& shape : doc.m_shapes) {
        const auto* counter = shape->kind == kKindCounter ? dynamic_cast<const CCounter*>(shape.get()) : nullptr;
        const int chosen = shapes.contains(shape.get()) || (counter && groups[size_t(counter->colorIndex)]) ? 1 : 0;
        if (shape->selected != chosen) {
            shape->selected = chosen;
            changed = true;
        }
    }
    if (changed) {
        m_choosing = true;
        doc.Changed(DocChange::Selection);
        m_choosing = false;
    }
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid() || !m_table->selectionModel()->isRowSelected(current.row(), {}))
        return;
    if (const CShape* shape = m_model->Row(m_sorted->mapToSource(current).row()).shape) {
        const ShapeRect& bounds = shape->bounds;
        m_view.ScrollIntoView(QRect(bounds.left, bounds.top, bounds.width, bounds.height));
    }
}

void ResultsPane::EditRow(const QModelIndex& shown)
{
    if (!shown.isValid())
        return;
    // The page's own shape, not the row's view of it: the editor changes it.
    const CShape* measured = m_model->Row(m_sorted->mapToSource(shown).row()).shape;
    if (!measured)
        return;
    for (const auto& shape : m_view.Document().m_shapes)
        if (shape.get() == measured) {
            m_view.EditProperties(*shape);
            return;
        }
}

void ResultsPane::FollowPageSelection()
{
    if (m_choosing || !isVisible())
        return;
    std::array<bool, CCounter::kGroupCount> groups{};
    for (const auto& shape : m_view.Document().m_shapes)
        if (shape->selected && shape->kind == kKindCounter)
            if (const auto* counter = dynamic_cast<const CCounter*>(shape.get()))
                groups[size_t(counter->colorIndex)] = true;
    QItemSelection selection;
    QModelIndex first;
    const std::vector<MeasurementRow>& rows = m_model->Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        const MeasurementRow& line = rows[row];
        const int group = line.group.toInt();
        const bool chosen = line.shape ? line.shape->selected != 0
                                       : group >= 1 && group <= CCounter::kGroupCount && groups[size_t(group - 1)];
        if (!chosen)
            continue;
        const QModelIndex shown = m_sorted->mapFromSource(m_model->index(int(row), 0));
        selection.select(shown, shown);
        if (!first.isValid() || shown.row() < first.row())
            first = shown;
    }
    QItemSelectionModel& chosenRows = *m_table->selectionModel();
    if (selection == chosenRows.selection())
        return;
    m_following = true;
    chosenRows.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first.isValid()) {
        chosenRows.setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_table->scrollTo(first);
    }
    m_following = false;
}

void ResultsPane::ShowContextMenu(const QPoint& at)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(UiString(Str::Copy), this, &ResultsPane::CopyChosenRows);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_table->selectionModel()->hasSelection());
    QAction* exportFile = menu.addAction(UiString(Str::ExportMeasurements), this, &ResultsPane::Export);
    exportFile->setEnabled(HasExportableMeasurements(m_view.Document()));
    menu.exec(m_table->viewport()->mapToGlobal(at));
}
