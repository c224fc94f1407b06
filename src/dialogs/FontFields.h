#pragma once
#include <QString>

class CFontNameComboBox;
class CFontSizeComboBox;
class DialogUnits;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;
class CShape;

// A shape's five font fields as the dialogs show them.
struct FontValues {
    QString name;
    int size = 10;
    int bold = 0, italic = 0, underline = 0;

    static FontValues Of(const CShape& shape);
    // Writes the fields into the shape; an empty name or a size of -1 (nothing chosen)
    // keeps the shape's own.
    void ApplyTo(CShape& shape) const;
};

// The font rows shared by the font page and the default-font dialog: the font list,
// the size list and the bold, italic and underline buttons, three rows from firstRow.
class FontFields {
public:
    FontFields(QWidget& parent, const DialogUnits& units, int firstRow);

    void Show(const FontValues& values);
    FontValues Read() const;

    CFontNameComboBox* names;
    CFontSizeComboBox* sizes;
    QPushButton* bold;
    QPushButton* italic;
    QPushButton* underline;
};

// A label in the left column and its field beside it, on one row of a page; the field
// keeps the order it was made in for Tab. Gives the label.
QLabel* PlaceRow(QWidget& parent, const DialogUnits& units, int row, const QString& label, QWidget* field,
              int fieldWidth, int fieldHeight = 14);

struct MeasureRow;

// A measure's row, read-only (its text can be selected and copied); gives the field.
QLabel* PlaceMeasureRow(QWidget& parent, const DialogUnits& units, int row, const MeasureRow& measure);

// OK (the default button, Enter) and Cancel (Escape) at the bottom right of a dialog
// width units wide, their tops at y.
void PlaceOkCancel(QDialog& dialog, const DialogUnits& units, int width, int y);
