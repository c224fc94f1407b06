#include "dialogs/CLineDialog.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CColorComboBox.h"
#include "dialogs/FontFields.h"
#include "dialogs/PropertyValues.h"
#include "document/CDoc.h"
#include "document/CEditCommand.h"
#include "shapes/CArrow.h"
#include "widgets/DialogUnits.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

CLineDialog::CLineDialog(const CShape& shape, QWidget* parent, const CScale* scale)
    : QDialog(parent)
    , m_thickness(new QComboBox(this))
    , m_color(new CColorComboBox(this))
    , m_style(new QComboBox(this))
{
    setWindowTitle(UiString(Str::Properties));
    setFont(g_messageFont);
    const DialogUnits units(font());
    PlaceRow(*this, units, 6, UiString(Str::ThicknessLabel), m_thickness, 54);
    PlaceRow(*this, units, 24, UiString(Str::ColorLabel), m_color, 132);
    QLabel* styleLabel = PlaceRow(*this, units, 42, UiString(Str::StyleLabel), m_style, 54);
    const auto* arrow = shape.kind == kKindArrow ? dynamic_cast<const CArrow*>(&shape) : nullptr;
    int lastRow = arrow ? 42 : 24;
    if (const std::optional<MeasureRow> measure = MeasureRowOf(shape, scale)) {
        lastRow += 18;
        m_measure = PlaceMeasureRow(*this, units, lastRow, *measure);
    }
    PlaceOkCancel(*this, units, 203, std::max(lastRow, 42) + 28);
    setFixedSize(units.X(203), units.Y(std::max(lastRow, 42) + 48));

    for (Str::Slot slot : {Str::Thin, Str::MediumThickness, Str::Thick})
        m_thickness->addItem(UiString(slot));
    m_style->addItem(UiString(Str::LineStyle));
    m_style->addItem(UiString(Str::ArrowStyle));
    m_thickness->setCurrentIndex(ThicknessIndexOf(shape.lineWidth));
    m_color->SelectColor(shape.color);
    m_style->setCurrentIndex(arrow && arrow->arrowHead != 0 ? 1 : 0);
    if (!arrow) {
        m_style->hide();
        styleLabel->hide();
    }
    m_thickness->setFocus();
}

void CLineDialog::ApplyTo(CShape& shape) const
{
    shape.lineWidth = LineWidthOf(m_thickness->currentIndex());
    shape.color = m_color->Color();
    if (auto* arrow = shape.kind == kKindArrow ? dynamic_cast<CArrow*>(&shape) : nullptr)
        arrow->arrowHead = m_style->currentIndex() == 1 ? 1 : 0;
}

bool CLineDialog::Run(CShape& shape, QWidget* parent, const CScale* scale)
{
    CLineDialog dialog(shape, parent, scale);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ApplyTo(shape);
    return true;
}

bool CLineDialog::Edit(CDoc& doc, CShape& shape, QWidget* parent)
{
    const QString before = shape.GetState();
    if (!Run(shape, parent, doc.m_scale))
        return false;
    RecordShapeEdit(doc, shape, before);
    return true;
}
