#pragma once
// Asks for a time-lapse: the interval, and a number of pictures or a duration.
#include <QDialog>

class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

class TimeLapseDialog : public QDialog {
    Q_OBJECT
public:
    explicit TimeLapseDialog(QWidget* parent = nullptr);

    double IntervalSeconds() const;
    // The pictures asked for, or those the duration holds at the interval.
    int PictureCount() const;

private:
    QDoubleSpinBox* m_interval = nullptr;
    QRadioButton* m_byCount = nullptr;
    QSpinBox* m_count = nullptr;
    QRadioButton* m_byDuration = nullptr;
    QDoubleSpinBox* m_duration = nullptr;
};
