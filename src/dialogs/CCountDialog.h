#pragma once
#include <QDialog>
#include <array>

class CDoc;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Counters": the modeless window of the counter tool. It chooses the group new dots
// take and shows each group's count and share of the total, following every change of
// the document (new dots, undo, redo), and lets the user name the groups (kept in the
// settings). Closing it asks the view to leave the tool.
class CCountDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGroupCount = 5;
    static constexpr int kNameLength = 64;

    // Shows the counts of doc, which outlives it.
    explicit CCountDialog(const CDoc& doc, QWidget* parent = nullptr);

    // The group new dots take, 0 to 4.
    int CurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int index);

    // Copies the document's counts and shows them.
    void Refresh();

    QRadioButton* GroupButton(int group) const { return m_buttons[group]; }
    QLabel* CountLabel(int group) const { return m_counts[group]; }
    QLabel* ShareLabel(int group) const { return m_shares[group]; }
    QLabel* TotalLabel() const { return m_total; }
    QLineEdit* NameEdit(int group) const { return m_names[group]; }

Q_SIGNALS:
    // The user closed the window (close box or Escape, both of which reject it).
    void Closed();
    // The user changed a group's name.
    void GroupNamed();

protected:
    void reject() override;

private:
    std::array<QRadioButton*, kGroupCount> m_buttons{};
    std::array<QLabel*, kGroupCount> m_counts{};
    std::array<QLabel*, kGroupCount> m_shares{};
    const CDoc& m_doc;
    std::array<QLineEdit*, kGroupCount> m_names{};
    QLabel* m_total;
    int m_currentIndex = 0;
};
