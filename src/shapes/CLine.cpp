#include "shapes/CLine.h"

#include "app/NumberFormat.h"
#include "platform/Graphics.h"
#include "platform/ShapePaths.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

#include <algorithm>
#include <cmath>

CLine::CLine()
{
    kind = kKindLine;
    elementName = u"line";
}

bool CLine::AppendPoint(QPoint point)
{
    if (pointCount() >= kMaxPoints)
        return false;
    points.push_back(point);
    RecomputeFrame();
    return true;
}

void CLine::ReplaceLastPoint(QPoint point)
{
    if (points.empty())
        return;
    points.back() = point;
    RecomputeFrame();
}

void CLine::RemoveLastPoint()
{
    if (points.empty())
        return;
    points.pop_back();
    RecomputeFrame();
}

void CLine::RecomputeFrame()
{
    // Starts every place at 0, which is what an axis without extent keeps, and keeps both vectors
    // the same length.
    relPoints.assign(points.size(), {});
    if (points.empty())
        return; // nothing to derive a frame from; the shape draws nothing and is never hit
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // The subtraction is done in 64 bits because two far-apart coordinates can differ by more than
    // an int holds.
    SetFrame(left, top, Saturate(int64_t(right) - left), Saturate(int64_t(bottom) - top));
    for (size_t i = 0; i < points.size(); ++i) {
        // Guards the division for a purely vertical line. Otherwise, with points spanning 10 to
        // 30, an x of 15 is stored as 0.25.
        if (dx != 0)
            relPoints[i].x = (float(points[i].x()) - float(x)) / float(dx);
        if (dy != 0)
            relPoints[i].y = (float(points[i].y()) - float(y)) / float(dy);
    }
}

double CLine::Length() const
{
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(double(points[i].x()) - points[i - 1].x(), double(points[i].y()) - points[i - 1].y());
    return length;
}

void CLine::MoveHandle(int index, QPoint point)
{
    // Must come first, since the loop reads the new x, y, dx and dy. If the width grows from 20 to
    // 40 with x still 10, the place 0.25 puts the point at 20.
    MoveFrameHandle(index, point);
    // From the relative places kept since the last RecomputeFrame, so that repeated
    // resizes do not add up rounding.
    for (size_t i = 0; i < points.size() && i < relPoints.size(); ++i)
        points[i] = QPoint(RoundHalfAway(double(relPoints[i].x) * dx + x),
                           RoundHalfAway(double(relPoints[i].y) * dy + y));
    UpdateHandles();
}

bool CLine::HitTest(int px, int py) const
{
    return NearPolyline(points.data(), pointCount(), QPoint(px, py), false);
}

QString CLine::GetState() const
{
    return QString::number(lineWidth) + u'|' + QString::number(color) + u'|' + FontState();
}

bool CLine::SetState(const QString& state)
{
    const QStringList fields = SplitState(state);
    // Width, colour and five font fields make seven.
    if (fields.size() < 7)
        return false;
    lineWidth = ReadInt(fields[0]);
    color = ReadInt(fields[1]);
    SetFontState(fields, 2);
    return true;
}

QString CLine::WriteXml() const
{
    QString list;
    // Just a guess at ten characters a point to save reallocations; longer lists still fit.
    list.reserve(points.size() * 10);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i)
            list += u',';
        list += QString::number(points[i].x()) + u',' + QString::number(points[i].y());
    }
    return Element(QStringLiteral("<points>") + list + QStringLiteral("</points>") + WriteWidth() +
                   WriteColor() + WriteFont());
}

bool CLine::ReadXml(const CXMLElement& element)
{
    const bool read = ReadChildren(element, kWidthChild | kColorChild | kFontChild, [this](const CXMLElement& child) {
        if (child.m_name != u"points")
            return ChildRead::NotOwn;
        // The list replaces earlier points and cannot fail, so a bad entry does not reject the
        // line.
        ReadPointList(child.GetText());
        return ChildRead::Read;
    });
    if (!read)
        return false;
    completed = 1;
    return true;
}

void CLine::ReadPointList(const QString& list)
{
    // Pairs beyond the capacity are dropped; a trailing odd entry is ignored.
    points.clear();
    QStringView rest(list);
    int pending = 0;
    bool havePending = false;
    // Numbers alternate between x, held in pending, and y, which completes a point. From
    // "10,20,30" comes the one point 10, 20, and the 30 is left in pending. An empty list gives no
    // points.
    while (pointCount() < kMaxPoints) {
        const qsizetype comma = rest.indexOf(u',');
        const int value = ReadInt(comma < 0 ? rest : rest.left(comma));
        if (havePending)
            points.emplace_back(pending, value);
        else
            pending = value;
        havePending = !havePending;
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }
    RecomputeFrame();
}

void CLine::DrawPolyline(Graphics& graphics) const
{
    graphics.DrawLines(MakeShapePen(*this), points.data(), pointCount());
}

void CLine::Draw(Graphics& graphics) const
{
    DrawPolyline(graphics);
}
