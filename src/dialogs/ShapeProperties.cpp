#include "dialogs/ShapeProperties.h"

#include "app/Strings.h"
#include "dialogs/CLineDialog.h"
#include "dialogs/CMyPropertySheet.h"
#include "document/CDoc.h"
#include "document/CEditCommand.h"
#include "prompts/Prompts.h"
#include "shapes/CComment.h"
#include "shapes/CScale.h"
#include "view/ScaleQuestions.h"

#include <QString>

bool HasPropertyDialog(const CShape& shape)
{
    // These kinds must match those in CollectShapeProperties: one listed only here would pass the
    // check and then end there as unconfirmed, with no message shown.
    switch (shape.kind) {
    case kKindLine:
    case kKindRectangle:
    case kKindEllipse:
    case kKindArrow:
    case kKindComment:
    case kKindScale:
    case kKindRuler:
    case kKindPolygon:
        return true;
    default:
        return false;
    }
}

bool CollectShapeProperties(const CDoc& doc, CShape& shape, QWidget* parent)
{
    switch (shape.kind) {
    case kKindLine:
    case kKindRectangle:
    case kKindEllipse:
    case kKindArrow:
        return CLineDialog::Run(shape, parent, doc.m_scale);
    case kKindComment:
        if (auto* comment = dynamic_cast<CComment*>(&shape))
            return CMyPropertySheet::RunCommentSheet(*comment, parent);
        return false;
    case kKindScale:
        if (auto* scale = dynamic_cast<CScale*>(&shape))
            return CMyPropertySheet::RunScaleSheet(*scale, parent);
        return false;
    case kKindRuler:
    case kKindPolygon:
        return CMyPropertySheet::RunMeasurementSheet(shape, parent, doc.m_scale);
    default:
        return false;
    }
}

bool EditShapeProperties(CDoc& doc, CShape& shape, QWidget* parent)
{
    if (!HasPropertyDialog(shape)) {
        ShowInformationMessage(UiString(Str::NoProperties));
        return false;
    }
    const QString before = shape.GetState();
    const bool confirmed = CollectShapeProperties(doc, shape, parent);
    if (confirmed)
        RecordShapeEdit(doc, shape, before);
    // A scale is offered to the recent scales whether the sheet was confirmed or not.
    if (auto* scale = dynamic_cast<CScale*>(&shape))
        OfferToRecent(*scale);
    return confirmed;
}
