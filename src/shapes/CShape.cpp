#include "shapes/CShape.h"

#include "app/SharedResources.h"
#include "platform/Graphics.h"
#include "platform/TextLayout.h"
#include "shapes/ShapeValues.h"
#include "xml/CXML.h"
#include "xml/CXMLElement.h"

#include <algorithm>
#include <cstdlib>

CShape::~CShape() = default;

bool CShape::HitTest(int px, int py) const
{
    // The right and bottom edges are excluded: with left 10 and width 5, px from 10 to 14 hits.
    // The sums are made in 64 bits so that bounds near the end of the int range do not wrap.
    return px >= bounds.left && int64_t(px) < int64_t(bounds.left) + bounds.width &&
           py >= bounds.top && int64_t(py) < int64_t(bounds.top) + bounds.height;
}

// Left and top mean the start of the frame, not its smaller side, so dragging an edge past the
// opposite one turns the extent negative instead of swapping the edges. With x = 10 and dx = 20,
// moving handle 4 to 5 gives dx = -5. Bounds are refreshed here, but the handles are left to the
// caller.
void CShape::MoveFrameHandle(int index, QPoint point)
{
    int64_t left = x, top = y, right = int64_t(x) + dx, bottom = int64_t(y) + dy;
    switch (index) {
    case 0: left = point.x(); top = point.y(); break;
    case 1: top = point.y(); break;
    case 2: top = point.y(); right = point.x(); break;
    case 3: left = point.x(); break;
    case 4: right = point.x(); break;
    case 5: left = point.x(); bottom = point.y(); break;
    case 6: bottom = point.y(); break;
    case 7: right = point.x(); bottom = point.y(); break;
    case 8:
        // The move handle shifts the far edges by the start's displacement, so they must be
        // computed before left and top are overwritten. With left 10, right 30 and a point at 15,
        // right becomes 35 and dx stays 20.
        right += point.x() - left;
        bottom += point.y() - top;
        left = point.x();
        top = point.y();
        break;
    default: break;
    }
    x = Saturate(left);
    y = Saturate(top);
    dx = Saturate(right - left);
    dy = Saturate(bottom - top);
    UpdateBounds();
}

void CShape::MoveHandle(int index, QPoint point)
{
    MoveFrameHandle(index, point);
    UpdateHandles();
}

QString CShape::GetState() const
{
    return {};
}

bool CShape::SetState(const QString&)
{
    return false;
}

QString CShape::WriteXml() const
{
    return {};
}

bool CShape::ReadXml(const CXMLElement&)
{
    return false;
}

bool CShape::ReadChildren(const CXMLElement& element, unsigned common,
                          const std::function<ChildRead(const CXMLElement&)>& readOwn)
{
    for (const auto& node : element.m_children) {
        if (node->m_kind != CXMLNode::Element)
            continue;
        // The cast relies on the kind check just above.
        const auto& child = static_cast<const CXMLElement&>(*node);
        // Asking the derived class first lets it take over a child whose name is also a common
        // one.
        const ChildRead own = readOwn ? readOwn(child) : ChildRead::NotOwn;
        if (own == ChildRead::Malformed)
            return false;
        if (own == ChildRead::Read)
            continue;
        if ((common & kRectChild) && child.m_name == u"rect") {
            if (!ReadRect(child))
                return false;
        } else if ((common & kWidthChild) && child.m_name == u"width") {
            lineWidth = ReadInt(child.GetText());
        } else if ((common & kColorChild) && child.m_name == u"color") {
            color = ReadInt(child.GetText());
        } else if ((common & kFontChild) && child.m_name == u"font") {
            ReadFont(child);
        }
    }
    return true;
}

void CShape::Draw(Graphics&) const
{
}

// Gives a shape that was created without an extent a usable size. Each axis is treated on its own:
// dx = 0 and dy = 40 become 100 × 40.
void CShape::FinishCreation()
{
    if (dx == 0)
        dx = 100;
    if (dy == 0)
        dy = 100;
    UpdateBounds();
    UpdateHandles();
}

// The base constructor calls this before the derived part exists, so this version runs there even
// for shapes that override it; an override takes effect from the next call on.
void CShape::UpdateHandles()
{
    UpdateFrameHandles();
}

void CShape::UpdateFrameHandles()
{
    const int64_t left = x, top = y, right = int64_t(x) + dx, bottom = int64_t(y) + dy;
    // Halving truncates towards zero, so an odd extent puts the middle nearer the start: dx = -5
    // gives x - 2.
    const int64_t middleX = int64_t(x) + dx / 2, middleY = int64_t(y) + dy / 2;
    // Handles 0 to 7 go row by row from the start corner, matching the cases of MoveFrameHandle; 8
    // is the move handle and shares the start corner.
    const int64_t anchors[kHandleCount][2] = {
        {left, top}, {middleX, top}, {right, top}, {left, middleY}, {right, middleY},
        {left, bottom}, {middleX, bottom}, {right, bottom}, {left, top},
    };
    // Mirroring one axis swaps which diagonal the corners lie on, while mirroring both keeps it,
    // so the sign of the product decides the cursor. A zero extent counts as upright. The product
    // needs 64 bits.
    const bool upright = int64_t(dx) * dy >= 0; // drawn down-right or up-left
    const int cursors[kHandleCount] = {
        upright ? kCursorSizeNWSE : kCursorSizeNESW, kCursorSizeNS,
        upright ? kCursorSizeNESW : kCursorSizeNWSE, kCursorSizeWE, kCursorSizeWE,
        upright ? kCursorSizeNESW : kCursorSizeNWSE, kCursorSizeNS,
        upright ? kCursorSizeNWSE : kCursorSizeNESW, kCursorSizeAll,
    };
    for (int i = 0; i < kHandleCount; ++i) {
        Handle& handle = handles[i];
        handle.anchorX = Saturate(anchors[i][0]);
        handle.anchorY = Saturate(anchors[i][1]);
        // Four pixels either side of the anchor centre the 8-pixel box on it.
        handle.box = {Saturate(int64_t(handle.anchorX) - 4), Saturate(int64_t(handle.anchorY) - 4), 8, 8};
        handle.cursor = resizable ? cursors[i] : kCursorSizeAll;
    }
    // The mid-edge handles need room between the corners: at an extent of 32 the anchors are 16
    // apart, which leaves 8 pixels between neighbouring boxes. Below that they are hidden.
    const bool wide = std::llabs(dx) >= 32, tall = std::llabs(dy) >= 32;
    handles[1].visible = handles[6].visible = wide;
    handles[3].visible = handles[4].visible = tall;
    handles[8].visible = 0;
}

// The extent is saturated, so for points more than the int range apart the stored end falls short
// of the given one.
void CShape::SetPoints(QPoint start, QPoint end)
{
    SetFrame(start.x(), start.y(), Saturate(int64_t(end.x()) - start.x()),
             Saturate(int64_t(end.y()) - start.y()));
}

void CShape::SetFrame(int left, int top, int width, int height)
{
    x = left;
    y = top;
    dx = width;
    dy = height;
    UpdateBounds();
    UpdateHandles();
}

// Normalises the frame without changing it: x = 50 and dx = -20 give left 30 and width 20. Hit
// testing reads bounds, so a frame changed without this call is still hit at its old place.
void CShape::UpdateBounds()
{
    bounds.left = std::min(x, Saturate(int64_t(x) + dx));
    bounds.top = std::min(y, Saturate(int64_t(y) + dy));
    bounds.width = Saturate(std::llabs(dx));
    bounds.height = Saturate(std::llabs(dy));
}

QPoint CShape::End() const
{
    return {Saturate(int64_t(x) + dx), Saturate(int64_t(y) + dy)};
}

QString CShape::WriteRect() const
{
    return QStringLiteral("<rect>") + QString::number(x) + u',' + QString::number(y) + u',' +
           QString::number(dx) + u',' + QString::number(dy) + QStringLiteral("</rect>");
}

QString CShape::WriteWidth() const
{
    return QStringLiteral("<width>") + QString::number(lineWidth) + QStringLiteral("</width>");
}

QString CShape::WriteColor() const
{
    return QStringLiteral("<color>") + QString::number(color) + QStringLiteral("</color>");
}

QString CShape::WriteFont() const
{
    if (fontName.isEmpty())
        return {};
    return QStringLiteral("<font name=\"") + EscapeXmlAttribute(fontName) + QStringLiteral("\" size=\"") +
           QString::number(fontSize) + QStringLiteral("\" bold=\"") + QString::number(bold) +
           QStringLiteral("\" italic=\"") + QString::number(italic) + QStringLiteral("\" underlined=\"") +
           QString::number(underline) + QStringLiteral("\"/>");
}

QString CShape::WriteText() const
{
    return QStringLiteral("<text>") + EscapeXmlText(text) + QStringLiteral("</text>");
}

bool CShape::ReadRect(const CXMLElement& element)
{
    // An element of another name is no error, just nothing to read.
    if (element.m_name != u"rect")
        return true;
    auto numbers = ReadNumbers(element, 4);
    if (!numbers)
        return false;
    // Assigned after the whole list has been accepted, so a short list leaves the old frame
    // intact.
    x = (*numbers)[0];
    y = (*numbers)[1];
    dx = (*numbers)[2];
    dy = (*numbers)[3];
    UpdateBounds();
    UpdateHandles();
    return true;
}

void CShape::ReadFont(const CXMLElement& element)
{
    if (element.m_name != u"font")
        return;
    // Attributes that are absent keep their current values, and unknown ones are ignored.
    for (const auto& attribute : element.m_attributes) {
        const QString& name = attribute->m_name;
        if (name == u"name")
            fontName = attribute->m_value;
        else if (name == u"size")
            fontSize = ReadInt(attribute->m_value);
        else if (name == u"bold")
            bold = ReadInt(attribute->m_value);
        else if (name == u"italic")
            italic = ReadInt(attribute->m_value);
        else if (name == u"underlined")
            underline = ReadInt(attribute->m_value);
    }
}

QString CShape::Element(const QString& content) const
{
    const QString name = QString::fromUtf16(elementName);
    return u'<' + name + u'>' + content + QStringLiteral("</") + name + QStringLiteral(">\n");
}

uint32_t ToArgb(int color)
{
    const uint32_t ref = uint32_t(color);
    const uint32_t red = ref & 0xFF, green = (ref >> 8) & 0xFF, blue = (ref >> 16) & 0xFF;
    // Red and blue change places and the alpha is full: 255, a reference with just the red byte
    // set, becomes 0xFFFF0000.
    return 0xFF000000u + (red << 16) + (green << 8) + blue;
}

Pen MakeShapePen(const CShape& shape)
{
    Pen pen;
    pen.width = float(shape.lineWidth);
    pen.argb = ToArgb(shape.color);
    return pen;
}

std::optional<QFont> MakeShapeFont(const CShape& shape)
{
    // Falls back to 96 dots per inch while no positive screen scale is set. At 96, 18 points make
    // 24 pixels; at a scale of 1.5 they make 36.
    const float dpi = g_dpiScaleY > 0 ? float(g_dpiScaleY * 96.0) : 96.0f;
    const float pixels = float(shape.fontSize) * (1.0f / 72.0f) * dpi;
    return MakeFont(shape.fontName, pixels, shape.bold != 0, shape.italic != 0, shape.underline != 0);
}

std::optional<std::array<int, 4>> ReadNumbers(const CXMLElement& element, int count)
{
    // Entries beyond count are ignored, and an entry without digits reads as 0. For a count of 4,
    // "10,20,30" is refused while "10,20,30," passes with a final 0.
    const QStringList parts = SplitAny(element.GetText(), u",");
    if (parts.size() < count)
        return std::nullopt;
    std::array<int, 4> numbers{};
    for (int i = 0; i < count && i < 4; ++i)
        numbers[i] = ReadInt(parts[i]);
    return numbers;
}

// The order here is the one SetFontState reads by index, so the two must change together, along
// with the field counts checked in each SetState.
QString CShape::FontState() const
{
    return EscapeStateText(fontName) + u'|' + QString::number(fontSize) + u'|' + QString::number(bold) + u'|' +
           QString::number(italic) + u'|' + QString::number(underline);
}

void CShape::SetFontState(const QStringList& fields, qsizetype first)
{
    fontName = UnescapeStateText(fields[first]);
    fontSize = ReadInt(fields[first + 1]);
    bold = ReadInt(fields[first + 2]);
    italic = ReadInt(fields[first + 3]);
    underline = ReadInt(fields[first + 4]);
}
