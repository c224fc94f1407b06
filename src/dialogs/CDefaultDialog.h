#pragma once
#include "dialogs/FontFields.h"

#include <QDialog>

class CColorComboBox;

// The font and colour new shapes take.
struct ShapeDefaults {
    FontValues font;
    int color = 0;
};

// "Default font": the colour and font new shapes are drawn with. Nothing is recorded
// for undo; existing shapes keep theirs.
class CDefaultDialog : public QDialog {
    Q_OBJECT
public:
    CDefaultDialog(const ShapeDefaults& values, QWidget* parent = nullptr);
    // The values shown; an empty font name or a size of -1 when none is chosen.
    ShapeDefaults Read() const;

    // Opens the dialog; on OK replaces the values (a font or size left unchosen stays
    // as it was). True when confirmed.
    static bool Edit(ShapeDefaults& values, QWidget* parent);

    CColorComboBox* ColorList() const { return m_color; }
    const FontFields& Fields() const { return m_fields; }

private:
    CColorComboBox* m_color;
    FontFields m_fields;
};
