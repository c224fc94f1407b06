#include "dialogs/CScalePage.h"

#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CColorComboBox.h"
#include "dialogs/FontFields.h"
#include "dialogs/PropertyValues.h"
#include "shapes/CScale.h"
#include "widgets/DialogUnits.h"

#include <QComboBox>
#include <QLineEdit>

ScaleValues ScaleValues::Of(const CScale& scale)
{
    return {scale.objectiveLabel, FormatText(u"%g", {scale.size}), scale.unit, scale.color, scale.Length()};
}

void ScaleValues::ApplyTo(CScale& scale) const
{
    // "40×" reads as 40 and is stored; "abc" reads as 0, which leaves both the objective and its
    // label alone.
    if (const int read = LeadingInteger(objective); read > 0) {
        scale.objective = read;
        scale.UpdateObjectiveLabel();
    }
    if (const std::optional<double> size = ParseScaleValue(value))
        scale.size = *size;
    scale.unit = unit;
    // Called once size and unit are stored, so it runs with the new values.
    scale.UpdateLabel();
    scale.color = color;
}

CScalePage::CScalePage(const ScaleValues& values, QWidget* parent)
    : QWidget(parent)
    , m_length(values.length)
    , m_objective(new QComboBox(this))
    , m_value(new QLineEdit(this))
    , m_unit(new QLineEdit(this))
    , m_pixelSize(new QLineEdit(this))
    , m_color(new CColorComboBox(this))
{
    const DialogUnits units(g_messageFont);
    setFixedSize(units.X(203), units.Y(101));
    m_objective->setEditable(true);
    m_objective->setInsertPolicy(QComboBox::NoInsert);
    PlaceRow(*this, units, 6, UiString(Str::ObjectiveLabel), m_objective, 54);
    PlaceRow(*this, units, 24, UiString(Str::ValueLabel), m_value, 54);
    PlaceRow(*this, units, 42, UiString(Str::UnitLabel), m_unit, 54);
    PlaceRow(*this, units, 60, UiString(Str::PixelSizeLabel), m_pixelSize, 54);
    PlaceRow(*this, units, 78, UiString(Str::ColorLabel), m_color, 132);

    m_color->SelectColor(values.color);
    m_value->setText(values.value);
    m_unit->setText(values.unit);
    for (int objective : {4, 10, 40, 60, 100})
        m_objective->addItem(FormatText(u"%d\u00D7", {objective}));
    const int known = m_objective->findText(values.objective);
    m_objective->setCurrentIndex(known);
    if (known < 0)
        m_objective->setEditText(values.objective);
    setFocusProxy(m_objective);

    // A segment of no length gives no pixel size.
    m_pixelSize->setEnabled(m_length > 0);
    ShowPixelSize();
    connect(m_value, &QLineEdit::textEdited, this, &CScalePage::ShowPixelSize);
    connect(m_unit, &QLineEdit::textEdited, this, &CScalePage::ShowPixelSize);
    connect(m_pixelSize, &QLineEdit::textEdited, this, &CScalePage::TakePixelSize);
}

void CScalePage::ShowPixelSize()
{
    const std::optional<double> size = ParseScaleValue(m_value->text());
    if (m_length > 0 && size && m_unit->text() == UiString(Str::Micrometre))
        m_pixelSize->setText(FormatText(u"%g", {*size / m_length}));
    else
        m_pixelSize->clear();
}

void CScalePage::TakePixelSize()
{
    const std::optional<double> pixel = ParseScaleValue(m_pixelSize->text());
    if (m_length <= 0 || !pixel || *pixel <= 0)
        return;
    m_value->setText(FormatText(u"%g", {*pixel * m_length}));
    m_unit->setText(UiString(Str::Micrometre));
}

ScaleValues CScalePage::Read() const
{
    return {m_objective->currentText(), m_value->text(), m_unit->text(), m_color->Color(), m_length};
}
