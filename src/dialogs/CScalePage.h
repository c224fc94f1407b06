#pragma once
#include <QString>
#include <QWidget>

class CColorComboBox;
class CScale;
class QComboBox;
class QLineEdit;

// What the scale page shows and gives back, as texts.
struct ScaleValues {
    QString objective;
    QString value;
    QString unit;
    int color = 0;

    // The size is shown with the interface's decimal separator.
    static ScaleValues Of(const CScale& scale);
    // The objective's leading digits when they make a number above 0, the value read
    // with "," or "." (kept when it is not a number), the unit, the labels, the colour.
    void ApplyTo(CScale& scale) const;
};

// The "Scale" page: objective, value, unit and colour of a scale bar.
class CScalePage : public QWidget {
    Q_OBJECT
public:
    CScalePage(const ScaleValues& values, QWidget* parent = nullptr);
    ScaleValues Read() const;

    QComboBox* ObjectiveList() const { return m_objective; }
    QLineEdit* ValueField() const { return m_value; }
    QLineEdit* UnitField() const { return m_unit; }
    CColorComboBox* ColorList() const { return m_color; }

private:
    QComboBox* m_objective;
    QLineEdit* m_value;
    QLineEdit* m_unit;
    CColorComboBox* m_color;
};
