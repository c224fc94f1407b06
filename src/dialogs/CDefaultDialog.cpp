#include "dialogs/CDefaultDialog.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CColorComboBox.h"
#include "widgets/DialogUnits.h"


namespace {

// The colour row comes first, so the font rows are made after it for Tab.
CColorComboBox* MakeColorRow(QWidget& dialog)
{
    // Set here, in the first member initializer, so that units taken from font() in the
    // constructor body match those the rows were placed with.
    dialog.setFont(g_messageFont);
    auto* color = new CColorComboBox(&dialog);
    PlaceRow(dialog, DialogUnits(g_messageFont), 6, UiString(Str::ColorLabel), color, 132);
    return color;
}

} // namespace

CDefaultDialog::CDefaultDialog(const ShapeDefaults& values, QWidget* parent)
    : QDialog(parent)
    , m_color(MakeColorRow(*this))
    , m_fields(*this, DialogUnits(g_messageFont), 24)
{
    setWindowTitle(UiString(Str::DefaultFontTitle));
    const DialogUnits units(font());
    PlaceOkCancel(*this, units, 203, 93);
    setFixedSize(units.X(203), units.Y(113));

    m_color->SelectColor(values.color);
    m_fields.Show(values.font);
    m_color->setFocus();
}

ShapeDefaults CDefaultDialog::Read() const
{
    return {m_fields.Read(), m_color->Color()};
}

bool CDefaultDialog::Edit(ShapeDefaults& values, QWidget* parent)
{
    CDefaultDialog dialog(values, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const ShapeDefaults chosen = dialog.Read();
    // A default of 13 points is not in the size list, so it shows as no selection, reads back as
    // -1 and stays 13 after OK.
    if (!chosen.font.name.isEmpty())
        values.font.name = chosen.font.name;
    if (chosen.font.size > 0)
        values.font.size = chosen.font.size;
    values.font.bold = chosen.font.bold;
    values.font.italic = chosen.font.italic;
    values.font.underline = chosen.font.underline;
    values.color = chosen.color;
    return true;
}
