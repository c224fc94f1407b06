#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;
class RecentScales;

// "Recent scales": the stored scales by objective, with Properties and Delete. Every
// change is made in the list at once; OK only closes.
class ScalesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScalesDialog(RecentScales& recent, QWidget* parent = nullptr);

    // The Manage... command on the process's recent scales.
    static void Manage(QWidget* parent);

    QListWidget* List() const { return m_list; }
    QPushButton* PropertiesButton() const { return m_properties; }
    QPushButton* DeleteButton() const { return m_delete; }

public Q_SLOTS:
    void OnProperties();
    void OnDelete();

private:
    // Shows the list's objectives, selecting the given row (none for -1).
    void Fill(int select);
    void UpdateButtons();

    RecentScales& m_recent;
    QListWidget* m_list;
    QPushButton* m_properties;
    QPushButton* m_delete;
};
