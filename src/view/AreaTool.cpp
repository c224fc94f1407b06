#include "view/AreaTool.h"

#include "document/CDoc.h"
#include "shapes/CPolygon.h"
#include "view/ToolContext.h"

#include <memory>

CPolygon* AreaTool::PolygonOf(const ToolGesture& gesture)
{
    CShape* shape = gesture.activeShape;
    if (!shape || shape->kind != kKindPolygon || shape->completed)
        return nullptr;
    return dynamic_cast<CPolygon*>(shape);
}

void AreaTool::Press(QPoint page)
{
    if (Polygon())
        return; // the release adds the vertex
    auto polygon = std::make_unique<CPolygon>();
    polygon->AppendPoint(page);
    const ToolDefaults& defaults = m_context.Defaults();
    defaults.ApplyFont(*polygon);
    polygon->lineWidth = defaults.lineWidth;
    polygon->color = int(defaults.measureColor);
    m_context.Gesture().activeShape = m_context.BeginShape(std::move(polygon));
}

void AreaTool::Drag(QPoint page)
{
    if (CPolygon* polygon = Polygon()) {
        polygon->AppendPoint(page);
        m_context.Document().Changed(DocChange::Shapes);
    }
}

void AreaTool::Hover(QPoint page)
{
    CPolygon* polygon = Polygon();
    if (!polygon || polygon->pointCount() == 0)
        return;
    polygon->ReplaceLastPoint(page);
    CDoc& doc = m_context.Document();
    const CDoc::ChangeScope scope(doc);
    doc.Changed(DocChange::Shapes);
    doc.RefreshMeasurements();
}

void AreaTool::Release(QPoint page)
{
    if (CPolygon* polygon = Polygon()) {
        polygon->AppendPoint(page);
        m_context.Document().Changed(DocChange::Shapes);
    }
}

void AreaTool::DoubleClick(QPoint)
{
    m_context.EndOperation();
}

void AreaTool::RightPress(QPoint)
{
    m_context.EndOperation();
}

CPolygon* AreaTool::Polygon() const
{
    return PolygonOf(m_context.Gesture());
}
