#include "view/AreaTool.h"

#include "document/CDoc.h"
#include "shapes/CPolygon.h"
#include "view/CChildViewImage.h"

#include <memory>

void AreaTool::Press(QPoint page)
{
    if (m_view.PolygonUnderWay())
        return; // the release adds the vertex
    auto polygon = std::make_unique<CPolygon>();
    polygon->AppendPoint(page);
    m_view.ApplyDefaultFont(*polygon);
    polygon->lineWidth = m_view.m_lineWidth;
    polygon->color = int(m_view.m_measureColor);
    m_view.m_activeShape = m_view.BeginShape(std::move(polygon));
}

void AreaTool::Drag(QPoint page)
{
    if (CPolygon* polygon = m_view.PolygonUnderWay()) {
        polygon->AppendPoint(page);
        m_view.Document().Changed(DocChange::Shapes);
    }
}

void AreaTool::Hover(QPoint page)
{
    CPolygon* polygon = m_view.PolygonUnderWay();
    if (!polygon || polygon->pointCount() == 0)
        return;
    polygon->ReplaceLastPoint(page);
    const CDoc::ChangeScope scope(m_view.Document());
    m_view.Document().Changed(DocChange::Shapes);
    m_view.Document().RefreshMeasurements();
}

void AreaTool::Release(QPoint page)
{
    if (CPolygon* polygon = m_view.PolygonUnderWay()) {
        polygon->AppendPoint(page);
        m_view.Document().Changed(DocChange::Shapes);
    }
}

void AreaTool::DoubleClick(QPoint)
{
    m_view.EndOperation();
}

void AreaTool::RightPress(QPoint)
{
    m_view.EndOperation();
}
