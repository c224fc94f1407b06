#include "dialogs/CDefaultDialog.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CColorComboBox.h"
#include "frame/DialogUnits.h"

#include <QPushButton>

namespace {

// The colour row comes first, so the font rows are made after it for Tab.
CColorComboBox* MakeColorRow(QWidget& dialog)
{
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
    auto* ok = new QPushButton(UiString(Str::Ok), this);
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels(92, 93, 50, 14));
    auto* cancel = new QPushButton(UiString(Str::Cancel), this);
    cancel->setAutoDefault(false);
    cancel->setGeometry(units.ToPixels(146, 93, 50, 14));
    setFixedSize(units.X(203), units.Y(113));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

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
