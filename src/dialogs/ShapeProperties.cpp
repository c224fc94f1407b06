#include "dialogs/ShapeProperties.h"

#include "app/Strings.h"
#include "dialogs/CLineDialog.h"
#include "dialogs/CMyPropertySheet.h"
#include "platform/Prompts.h"
#include "shapes/CComment.h"
#include "shapes/CScale.h"

bool EditShapeProperties(CShape& shape, QWidget* parent)
{
    switch (shape.kind) {
    case kKindLine:
    case kKindRectangle:
    case kKindEllipse:
    case kKindArrow:
        return CLineDialog::Edit(shape, parent);
    case kKindComment:
        if (auto* comment = dynamic_cast<CComment*>(&shape))
            return CMyPropertySheet::EditComment(*comment, parent);
        break;
    case kKindScale:
        if (auto* scale = dynamic_cast<CScale*>(&shape))
            return CMyPropertySheet::EditScale(*scale, parent);
        break;
    case kKindRuler:
    case kKindPolygon:
        return CMyPropertySheet::EditMeasurement(shape, parent);
    default:
        break;
    }
    ShowInformationMessage(UiString(Str::NoProperties));
    return false;
}
