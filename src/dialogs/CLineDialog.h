#pragma once
#include <QDialog>

class CColorComboBox;
class CDoc;
class CScale;
class CShape;
class QComboBox;
class QLabel;

// "Properties" of a freehand line, rectangle, ellipse or arrow: thickness, colour and,
// for an arrow, whether it has a head; then, read-only, its perimeter or length.
class CLineDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the shape's values; the style row only for an arrow. The measure is in the
    // unit of the scale, in pixels without one.
    explicit CLineDialog(const CShape& shape, QWidget* parent = nullptr, const CScale* scale = nullptr);

    // Writes the chosen values into the shape.
    void ApplyTo(CShape& shape) const;

    // Opens the dialog on the shape; on OK writes the values and records one undoable
    // edit. True when confirmed.
    static bool Edit(CDoc& doc, CShape& shape, QWidget* parent);
    // The same without recording: the values are written on OK. True when confirmed.
    static bool Run(CShape& shape, QWidget* parent, const CScale* scale);

    QComboBox* ThicknessList() const { return m_thickness; }
    CColorComboBox* ColorList() const { return m_color; }
    QComboBox* StyleList() const { return m_style; }
    QLabel* MeasureField() const { return m_measure; }

private:
    QComboBox* m_thickness;
    CColorComboBox* m_color;
    QComboBox* m_style;
    QLabel* m_measure = nullptr;
};
