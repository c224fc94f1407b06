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
    // The segment's length in pixels of the document's picture, from which a pixel size
    // gives the value; 0 when the scale has no segment.
    double length = 0.0;

    // The size is shown with the interface's decimal separator.
    static ScaleValues Of(const CScale& scale);
    // The objective's leading digits when they make a number above 0, the value read
    // with "," or "." (kept when it is not a number), the unit, the labels, the colour.
    void ApplyTo(CScale& scale) const;
};

// The "Scale" page: objective, value, unit and colour of a scale bar. The value may also be
// given as the size of one pixel of the picture in micrometres: the value is then that
// many micrometres per pixel of the segment, in µm.
class CScalePage : public QWidget {
    Q_OBJECT
public:
    CScalePage(const ScaleValues& values, QWidget* parent = nullptr);
    ScaleValues Read() const;

    QComboBox* ObjectiveList() const { return m_objective; }
    QLineEdit* ValueField() const { return m_value; }
    QLineEdit* UnitField() const { return m_unit; }
    QLineEdit* PixelSizeField() const { return m_pixelSize; }
    CColorComboBox* ColorList() const { return m_color; }

private:
    // The pixel size that the value and unit give; empty unless the unit is micrometres.
    void ShowPixelSize();
    // The value and unit that the pixel size gives, when it is a number above 0.
    void TakePixelSize();

    double m_length;
    QComboBox* m_objective;
    QLineEdit* m_value;
    QLineEdit* m_unit;
    QLineEdit* m_pixelSize;
    CColorComboBox* m_color;
};
