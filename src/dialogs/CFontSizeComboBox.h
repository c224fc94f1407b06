#pragma once
#include <QComboBox>

// The size list of the property dialogs: 16 sizes from 8 to 72 points.
class CFontSizeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CFontSizeComboBox(QWidget* parent = nullptr);

    // Selects that size, or none when it is not in the list.
    void SelectSize(int points);
    // The selected size, -1 when none is selected.
    int Size() const;
};
