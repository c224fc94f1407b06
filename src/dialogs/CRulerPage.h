#pragma once
#include "dialogs/PropertyValues.h"

#include <QWidget>

class CColorComboBox;
class QLabel;

// The "Measurement" page of distances and areas: their colour and, read-only, the
// measure given (a polygon's perimeter, a ruler's length).
class CRulerPage : public QWidget {
    Q_OBJECT
public:
    explicit CRulerPage(int color, const std::optional<MeasureRow>& measure = {}, QWidget* parent = nullptr);
    int Read() const;
    CColorComboBox* ColorList() const { return m_color; }
    QLabel* MeasureField() const { return m_measure; }

private:
    CColorComboBox* m_color;
    QLabel* m_measure = nullptr;
};
