#include "dialogs/CFontPage.h"

#include "app/SharedResources.h"
#include "widgets/DialogUnits.h"

CFontPage::CFontPage(const FontValues& values, QWidget* parent)
    : QWidget(parent)
    , m_fields(*this, DialogUnits(g_messageFont), 6)
{
    const DialogUnits units(g_messageFont);
    setFixedSize(units.X(203), units.Y(71));
    m_fields.Show(values);
}
