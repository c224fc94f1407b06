#include "platform/TextLayout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

// Fonts are sized for this resolution; a 1 × 1 image stands for such a device when we
// measure without a painter.
QPaintDevice* MeasureDevice()
{
    static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &device;
}

bool IsKnownFamily(const QString& family)
{
    // The font database lookup is slow; shapes ask for the same few names again and again.
    static std::mutex mutex;
    static QHash<QString, bool> known;
    std::lock_guard lock(mutex);
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    bool found = !family.isEmpty() && QFontDatabase::hasFamily(family);
    known.insert(family, found);
    return found;
}

bool HasLineBreak(const QString& text)
{
    for (QChar c : text)
        if (c == u'\n' || c == u'\r')
            return true;
    return false;
}

// Carriage return and line feed, alone or as a pair, become the layout's line separator.
QString WithLineSeparators(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\r') {
            out += QChar::LineSeparator;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QChar::LineSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

double AlignFactor(TextAlign align)
{
    switch (align) {
    case TextAlign::Center: return 0.5;
    case TextAlign::Far: return 1.0;
    default: return 0.0;
    }
}

// Unwrapped lines of a text that holds line breaks; returns the extent.
QSizeF LayoutUnwrapped(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0, width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setNumColumns(INT_MAX); // up to the next line break
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return {width, y};
}

QSizeF MeasureOn(const QString& text, const QFont& font, QPaintDevice* device)
{
    if (text.isEmpty())
        return {0, 0};
    if (!HasLineBreak(text)) {
        QFontMetricsF metrics(font, device);
        return {metrics.horizontalAdvance(text), metrics.height()};
    }
    QTextLayout layout(WithLineSeparators(text), font, device);
    return LayoutUnwrapped(layout);
}

} // namespace

const QString& GenericSansSerifFamily()
{
    static const QString family = [] {
        QFont probe(QStringLiteral("sans-serif"));
        probe.setStyleHint(QFont::SansSerif);
        return QFontInfo(probe).family();
    }();
    return family;
}

std::optional<QFont> MakeFont(const QString& family, float pixelSize, bool bold, bool italic,
                              bool underline)
{
    if (!(pixelSize > 0.0f) || pixelSize > kMaxFontPixels)
        return std::nullopt;
    QFont font(IsKnownFamily(family) ? family : GenericSansSerifFamily());
    // Points at 96 dpi keep fractional pixel sizes, which QFont::setPixelSize would round.
    font.setPointSizeF(pixelSize * 0.75);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QSizeF MeasureText(const QString& text, const QFont& font)
{
    return MeasureOn(text, font, MeasureDevice());
}

QSizeF MeasureTextOn(const QString& text, const QFont& font, QPaintDevice* device)
{
    return MeasureOn(text, font, device ? device : MeasureDevice());
}

void DrawTextInLayout(QPainter& painter, const QString& text, const QFont& font,
                      const QRectF& layoutRect, const StringFormat& format)
{
    if (text.isEmpty())
        return;
    const double hFactor = AlignFactor(format.horizontal);
    const double vFactor = AlignFactor(format.vertical);
    const bool wrap = layoutRect.width() > 0;
    const bool limitHeight = layoutRect.height() > 0;

    // The usual label: one line placed around a point.
    if (!wrap && !limitHeight && !HasLineBreak(text)) {
        QFontMetricsF metrics(font, painter.device());
        const qreal width = metrics.horizontalAdvance(text);
        const qreal x = layoutRect.left() - width * hFactor;
        const qreal y = layoutRect.top() - metrics.height() * vFactor;
        painter.setFont(font);
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        return;
    }

    QTextLayout layout(WithLineSeparators(text), font, painter.device());
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0, widest = 0;
    int shown = 0;
    bool hiddenText = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (limitHeight && y >= layoutRect.height()) {
            hiddenText = true; // lines below the box are not laid out at all
            break;
        }
        if (wrap)
            line.setLineWidth(layoutRect.width());
        else
            line.setNumColumns(INT_MAX);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        ++shown;
    }
    layout.endLayout();
    if (shown == 0)
        return;

    const qreal boxWidth = wrap ? layoutRect.width() : 0.0;
    const qreal boxHeight = limitHeight ? layoutRect.height() : 0.0;
    const qreal top = layoutRect.top() + (boxHeight - std::min(y, limitHeight ? boxHeight : y)) * vFactor;
    const bool clip = (limitHeight && y > boxHeight) || (wrap && widest > boxWidth);
    if (clip) {
        painter.save();
        painter.setClipRect(layoutRect, Qt::IntersectClip);
    }
    painter.setFont(font);
    QFontMetricsF metrics(font, painter.device());
    for (int i = 0; i < shown; ++i) {
        QTextLine line = layout.lineAt(i);
        const bool elide = format.ellipsis && hiddenText && i == shown - 1;
        if (!elide) {
            const qreal x = layoutRect.left() + (boxWidth - line.naturalTextWidth()) * hFactor;
            line.draw(&painter, QPointF(x, top));
            continue;
        }
        // The rest of the text on one line, cut to the box with an ellipsis.
        QString rest = layout.text().mid(line.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        const qreal width = wrap ? boxWidth : line.naturalTextWidth();
        const QString elided = metrics.elidedText(rest + u'\x2026', Qt::ElideRight, width);
        const qreal x = layoutRect.left() + (boxWidth - metrics.horizontalAdvance(elided)) * hFactor;
        painter.drawText(QPointF(x, top + line.y() + line.ascent()), elided);
    }
    if (clip)
        painter.restore();
}
