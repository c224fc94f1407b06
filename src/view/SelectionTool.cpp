#include "view/SelectionTool.h"

#include "app/SharedResources.h"

int SelectionTool::Cursor(QPoint) const
{
    return kCursorArrow;
}
