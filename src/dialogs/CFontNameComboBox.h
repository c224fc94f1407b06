#pragma once
#include <QComboBox>

// The font list of the property dialogs: the scalable font families, sorted, each
// name shown in its own typeface.
class CFontNameComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CFontNameComboBox(QWidget* parent = nullptr);

    // Selects the family of that name, whatever its letter case, or none.
    void SelectName(const QString& name);
    // The selected family, empty when none is selected.
    QString Name() const;
};
