#include "dialogs/ScalesDialog.h"

#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CMyPropertySheet.h"
#include "scales/RecentScales.h"
#include "view/ScaleQuestions.h"
#include "widgets/DialogUnits.h"

#include <QListWidget>
#include <QPushButton>

ScalesDialog::ScalesDialog(RecentScales& recent, QWidget* parent)
    : QDialog(parent)
    , m_recent(recent)
    , m_list(new QListWidget(this))
    , m_properties(new QPushButton(UiString(Str::Properties), this))
    , m_delete(new QPushButton(UiString(Str::Delete), this))
{
    setWindowTitle(UiString(Str::RecentScalesTitle));
    setFont(g_messageFont);
    const DialogUnits units(font());
    m_list->setGeometry(units.ToPixels(6, 6, 174, 90));
    m_properties->setGeometry(units.ToPixels(189, 6, 50, 14));
    m_delete->setGeometry(units.ToPixels(189, 24, 50, 14));
    auto* ok = new QPushButton(UiString(Str::Ok), this);
    ok->setGeometry(units.ToPixels(189, 108, 50, 14));
    ok->setDefault(true);
    for (QPushButton* button : {m_properties, m_delete})
        button->setAutoDefault(false);
    setFixedSize(units.X(245), units.Y(131));

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_properties, &QPushButton::clicked, this, &ScalesDialog::OnProperties);
    connect(m_delete, &QPushButton::clicked, this, &ScalesDialog::OnDelete);
    connect(m_list, &QListWidget::currentRowChanged, this, &ScalesDialog::UpdateButtons);
    // Clearing the selection can leave the current row as it was, so currentRowChanged alone would
    // miss it.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ScalesDialog::UpdateButtons);
    Fill(-1);
}

void ScalesDialog::Manage(QWidget* parent)
{
    ScalesDialog dialog(*g_recentScales, parent);
    dialog.exec();
}

void ScalesDialog::Fill(int select)
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const auto& scale : m_recent.scales) {
        // The picture size tells which captures the scale fits without carrying it over.
        if (const auto& picture = scale->picture)
            m_list->addItem(FormatText(UiString(Str::RecentScaleWithPicture),
                                       {scale->objectiveLabel, picture->width(), picture->height()}));
        else
            m_list->addItem(scale->objectiveLabel);
    }
    m_list->setCurrentRow(select, QItemSelectionModel::ClearAndSelect);
    if (select < 0)
        m_list->clearSelection();
    m_list->setUpdatesEnabled(true);
    UpdateButtons();
}

void ScalesDialog::UpdateButtons()
{
    // Goes by the selection and not by the current row, since a row can be current without being
    // selected.
    const bool selected = !m_list->selectedItems().isEmpty();
    m_properties->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void ScalesDialog::OnProperties()
{
    const int row = m_list->currentRow();
    // Row -1 means that no row is current; the upper bound keeps the index within the vector.
    if (row < 0 || size_t(row) >= m_recent.scales.size())
        return;
    // The sheet writes into a copy, so Cancel leaves the list entry alone and OK reaches the list
    // only through StoreEditedScale.
    CScale edited;
    edited.CopyFrom(*m_recent.scales[size_t(row)]);
    if (!CMyPropertySheet::RunScaleSheet(edited, this))
        return;
    const int receiver = StoreEditedScale(m_recent, size_t(row), edited);
    // A result of 0 or more is the row to select after the rebuild; a negative one leaves the rows
    // as they are.
    if (receiver >= 0)
        Fill(receiver);
}

void ScalesDialog::OnDelete()
{
    const int row = m_list->currentRow();
    // Refills with nothing selected, which disables both buttons, so a second press cannot delete
    // the next scale before the user picks a row.
    if (row >= 0 && DeleteRecentScale(m_recent, size_t(row)))
        Fill(-1);
}
