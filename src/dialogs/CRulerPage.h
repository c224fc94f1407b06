#pragma once
#include <QWidget>

class CColorComboBox;

// The "Measurement" page of distances and areas: their colour.
class CRulerPage : public QWidget {
    Q_OBJECT
public:
    explicit CRulerPage(int color, QWidget* parent = nullptr);
    int Read() const;
    CColorComboBox* ColorList() const { return m_color; }

private:
    CColorComboBox* m_color;
};
