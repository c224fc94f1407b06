#include "dialogs/CRulerPage.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CColorComboBox.h"
#include "dialogs/FontFields.h"
#include "widgets/DialogUnits.h"

CRulerPage::CRulerPage(int color, const std::optional<MeasureRow>& measure, QWidget* parent)
    : QWidget(parent)
    , m_color(new CColorComboBox(this))
{
    const DialogUnits units(g_messageFont);
    setFixedSize(units.X(203), units.Y(71));
    PlaceRow(*this, units, 6, UiString(Str::ColorLabel), m_color, 132);
    if (measure)
        m_measure = PlaceMeasureRow(*this, units, 24, *measure);
    m_color->SelectColor(color);
    setFocusProxy(m_color);
}

int CRulerPage::Read() const
{
    return m_color->Color();
}
