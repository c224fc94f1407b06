/*
 * Draws a text box and stores its text, font, colour and background as a state string or as XML.
 * The frame comes either straight from the file or, for a file that gives just a corner, from
 * measuring the text once everything else has been read. Drawing works from bounds and fills the
 * background before the text goes on top.
 */
#include "shapes/CComment.h"

#include "app/Strings.h"
#include "platform/Graphics.h"
#include "platform/TextLayout.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

#include <cmath>

CComment::CComment()
{
    kind = kKindComment;
    elementName = u"comment";
    text = UiString(Str::NewTextBox);
}

QString CComment::GetState() const
{
    // The text is escaped here and has to be unescaped in SetState, and the order of the fields
    // must match there too.
    return EscapeStateText(text) + u'|' + FontState() + u'|' + QString::number(color) + u'|' +
           QString::number(background);
}

bool CComment::SetState(const QString& state)
{
    const QStringList fields = SplitState(state);
    // Eight fields: the text at 0, five for the font from 1 to 5, the colour at 6 and the
    // background at 7.
    if (fields.size() < 8)
        return false;
    text = UnescapeStateText(fields[0]);
    SetFontState(fields, 1);
    color = ReadInt(fields[6]);
    background = ReadInt(fields[7]);
    return true;
}

QString CComment::WriteXml() const
{
    return Element(WriteText() + WriteRect() + WriteFont() + WriteColor() +
                   QStringLiteral("<backgroundColor>") + QString::number(background) +
                   QStringLiteral("</backgroundColor>"));
}

bool CComment::ReadXml(const CXMLElement& element)
{
    // Measuring waits until all children are read, because the text or the font may come after the
    // points element.
    bool sizeToText = false;
    const bool read = ReadChildren(element, kRectChild | kFontChild | kColorChild, [&](const CXMLElement& child) {
        if (child.m_name == u"text") {
            text = child.GetText();
        } else if (child.m_name == u"points") {
            // The older form: only the top-left corner; the box takes the text's size.
            auto numbers = ReadNumbers(child, 2);
            if (!numbers)
                return ChildRead::Malformed;
            // The zero extent is a placeholder until SizeToText runs, and it remains if no font
            // can be made.
            SetFrame((*numbers)[0], (*numbers)[1], 0, 0);
            sizeToText = true;
        } else if (child.m_name == u"backgroundColor") {
            background = ReadInt(child.GetText());
        } else {
            return ChildRead::NotOwn;
        }
        return ChildRead::Read;
    });
    if (!read)
        return false;
    if (sizeToText)
        SizeToText();
    completed = 1;
    return true;
}

void CComment::SizeToText()
{
    auto font = MakeShapeFont(*this);
    if (!font)
        return; // no font, no measure: the box keeps its extent
    const QSizeF extent = MeasureText(text, *font);
    // Rounded up so that the box is not narrower than its text: a measured width of 80.2 becomes
    // 81.
    SetFrame(x, y, Saturate(int64_t(std::ceil(extent.width()))),
             Saturate(int64_t(std::ceil(extent.height()))));
}

void CComment::Draw(Graphics& graphics) const
{
    if (!completed) {
        // While it is being dragged out the box shows where it will be.
        Pen dashed;
        dashed.argb = 0xFFB4B4B4u;
        dashed.dashOn = dashed.dashOff = 5.0f;
        graphics.DrawRectangle(dashed, bounds.left, bounds.top, bounds.width, bounds.height);
    }
    // A box without area has nothing to fill and no room for wrapped text.
    if (bounds.width <= 0 || bounds.height <= 0)
        return;
    // The background goes to the fill unconverted, whereas the text colour passes through ToArgb.
    if (background != kTransparent)
        graphics.FillRectangle(uint32_t(background), bounds.left, bounds.top, bounds.width, bounds.height);
    if (auto font = MakeShapeFont(*this)) {
        const QRectF box(float(bounds.left), float(bounds.top), float(bounds.width), float(bounds.height));
        graphics.DrawString(text, *font, ToArgb(color), box, {TextAlign::Near, TextAlign::Near, true});
    }
}
