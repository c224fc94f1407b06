#include "view/ToolContext.h"

#include "shapes/CShape.h"

void ToolDefaults::ApplyFont(CShape& shape) const
{
    shape.fontName = font.name;
    shape.fontSize = font.size;
    shape.bold = font.bold;
    shape.italic = font.italic;
    shape.underline = font.underline;
}
