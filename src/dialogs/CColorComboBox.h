#pragma once
#include <QComboBox>

// The colour list of the property dialogs: the 39 named colours, each shown as a
// swatch and its name.
class CColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    // Selects the first entry of exactly that colour reference, or none.
    void SelectColor(int color);
    // The selected colour reference, -1 when none is selected.
    int Color() const;
};
