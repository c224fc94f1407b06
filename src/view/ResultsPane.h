#pragma once
#include "document/DocEvents.h"

#include <QDockWidget>
#include <vector>

class CChildViewImage;
class DocumentCommands;
class MeasurementsModel;
class QSortFilterProxyModel;
class QModelIndex;
class QTableView;

// The results pane: every measurement of the document the view shows, in a table that
// sorts by any column. Its selection and the page's go together: a row chosen selects
// its shape (a counter group's row, the group's dots) and scrolls it into view; a shape
// selected on the page selects its row. Copy puts the chosen rows on the clipboard as
// tab-separated text, Export writes the measurements file. Enter or a double-click on a
// shape's row opens its properties as the page does; a counter group's row has none.
class ResultsPane : public QDockWidget {
    Q_OBJECT
public:
    ResultsPane(CChildViewImage& view, DocumentCommands& commands, QWidget* parent = nullptr);
    ~ResultsPane() override;

    MeasurementsModel& Model() const { return *m_model; }
    QTableView& Table() const { return *m_table; }

    // The chosen rows, in the order shown, as the model's rows.
    std::vector<int> ChosenRows() const;
    void CopyChosenRows() const;
    bool Export();

Q_SIGNALS:
    // The user closed the pane (its close button); hiding it with the page does not count.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnDocumentChanged(DocChanges what);
    void OnRowsChosen();
    // The rows of the shapes selected on the page become the chosen ones.
    void FollowPageSelection();
    void ShowContextMenu(const QPoint& at);
    // Opens the properties of the shape of that row of the table, as shown.
    void EditRow(const QModelIndex& shown);

    CChildViewImage& m_view;
    DocumentCommands& m_commands;
    MeasurementsModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_table = nullptr;
    bool m_choosing = false;  // the pane is selecting shapes: the page's answer is its own
    bool m_following = false; // the pane is selecting rows after the page
    bool m_updating = false;  // the model is following an announcement
};
