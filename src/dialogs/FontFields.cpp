#include "dialogs/FontFields.h"

#include "app/Strings.h"
#include "dialogs/CFontNameComboBox.h"
#include "dialogs/CFontSizeComboBox.h"
#include "dialogs/PropertyValues.h"
#include "shapes/CShape.h"
#include "widgets/DialogUnits.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

FontValues FontValues::Of(const CShape& shape)
{
    return {shape.fontName, shape.fontSize, shape.bold, shape.italic, shape.underline};
}

void FontValues::ApplyTo(CShape& shape) const
{
    if (!name.isEmpty())
        shape.fontName = name;
    if (size > 0)
        shape.fontSize = size;
    shape.bold = bold;
    shape.italic = italic;
    shape.underline = underline;
}

QLabel* PlaceRow(QWidget& parent, const DialogUnits& units, int row, const QString& label, QWidget* field,
              int fieldWidth, int fieldHeight)
{
    auto* text = new QLabel(label, &parent);
    // Starting 2 units below the field's top puts the 8-unit label almost level with a 14-unit
    // field: their centres are at row + 6 and row + 7.
    text->setGeometry(units.ToPixels(6, row + 2, 54, 8));
    text->setBuddy(field);
    // Has no effect on a field already made as a child of parent, so its place in the Tab order
    // stays.
    field->setParent(&parent);
    field->setGeometry(units.ToPixels(66, row, fieldWidth, fieldHeight));
    return text;
}

QLabel* PlaceMeasureRow(QWidget& parent, const DialogUnits& units, int row, const MeasureRow& measure)
{
    auto* field = new QLabel(measure.text);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PlaceRow(parent, units, row, UiString(measure.labelSlot), field, 132, 12); // centred on the label's line
    return field;
}

void PlaceOkCancel(QDialog& dialog, const DialogUnits& units, int width, int y)
{
    auto* ok = new QPushButton(UiString(Str::Ok), &dialog);
    ok->setDefault(true);
    // With a width of 203, OK spans 92 to 142 and Cancel 146 to 196, leaving a gap of 4 and a
    // right margin of 7.
    ok->setGeometry(units.ToPixels(width - 111, y, 50, 14));
    auto* cancel = new QPushButton(UiString(Str::Cancel), &dialog);
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it.
    cancel->setAutoDefault(false);
    cancel->setGeometry(units.ToPixels(width - 57, y, 50, 14));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

FontFields::FontFields(QWidget& parent, const DialogUnits& units, int firstRow)
    : names(new CFontNameComboBox(&parent))
    , sizes(new CFontSizeComboBox(&parent))
{
    PlaceRow(parent, units, firstRow, UiString(Str::FontLabel), names, 132);
    PlaceRow(parent, units, firstRow + 18, UiString(Str::SizeLabel), sizes, 54);
    auto* style = new QLabel(UiString(Str::StyleLabel), &parent);
    style->setGeometry(units.ToPixels(6, firstRow + 38, 54, 8));
    int x = 66;
    // Fills the three button members through their addresses. The buttons are 18 units wide and
    // start at 66, 88 and 110.
    for (auto [button, slot] : {std::pair{&bold, Str::BoldLetter}, {&italic, Str::ItalicLetter}, {&underline, Str::UnderlineLetter}}) {
        *button = new QPushButton(UiString(slot), &parent);
        (*button)->setCheckable(true);
        (*button)->setAutoDefault(false);
        (*button)->setGeometry(units.ToPixels(x, firstRow + 36, 18, 14));
        x += 22;
    }
    // Each letter is drawn in the style it switches; starting from the button's own font changes
    // only that attribute.
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    font = italic->font();
    font.setItalic(true);
    italic->setFont(font);
    font = underline->font();
    font.setUnderline(true);
    underline->setFont(font);
    style->setBuddy(bold);
}

void FontFields::Show(const FontValues& values)
{
    // A name or size missing from its list clears the selection, which Read reports as empty or
    // -1, so ApplyTo keeps the shape's own value.
    names->SelectName(values.name);
    sizes->SelectSize(values.size);
    bold->setChecked(values.bold != 0);
    italic->setChecked(values.italic != 0);
    underline->setChecked(values.underline != 0);
}

FontValues FontFields::Read() const
{
    return {names->Name(), sizes->Size(), bold->isChecked() ? 1 : 0, italic->isChecked() ? 1 : 0,
            underline->isChecked() ? 1 : 0};
}
