#include "platform/TextLayout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <array>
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

// The family to use for a name: the name when the system knows it, else the generic one.
QString ResolveFamily(const QString& family)
{
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        return GenericSansSerifFamily();
    return family;
}

// Shapes ask for the same few fonts at every paint; looking a family up in the font
// database and building the font each time would cost more than drawing the text.
class FontCache {
public:
    QFont Get(const QString& family, float pixelSize, int style)
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_entries)
            if (entry.pixelSize == pixelSize && entry.style == style && entry.family == family)
                return entry.font;
        QFont font(ResolveFamily(family));
        // Points at 96 dpi keep fractional pixel sizes, which QFont::setPixelSize would round.
        font.setPointSizeF(pixelSize * 0.75);
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        m_entries[m_next] = {family, pixelSize, style, font};
        m_next = (m_next + 1) % kSize;
        return font;
    }

private:
    static constexpr int kSize = 16;
    struct Entry {
        QString family;
        float pixelSize = -1;
        int style = 0;
        QFont font;
    };
    std::mutex m_mutex;
    std::array<Entry, kSize> m_entries;
    int m_next = 0;
};

// Labels are measured at every paint, some twice; shaping the text is most of what
// measuring or drawing it costs, and the same few labels come back each time.
class AdvanceCache {
public:
    qreal Get(const QString& text, const QFont& font, QPaintDevice* device)
    {
        Key key{text, font, device->logicalDpiX(), device->logicalDpiY()};
        {
            std::lock_guard lock(m_mutex);
            if (auto it = m_advances.constFind(key); it != m_advances.constEnd())
                return *it;
        }
        const qreal advance = QFontMetricsF(font, device).horizontalAdvance(text);
        std::lock_guard lock(m_mutex);
        if (m_advances.size() >= kSize)
            m_advances.clear();
        m_advances.insert(std::move(key), advance);
        return advance;
    }

private:
    static constexpr qsizetype kSize = 2048;
    struct Key {
        QString text;
        QFont font;
        int dpiX = 0, dpiY = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.font, key.dpiX, key.dpiY); }
    };
    std::mutex m_mutex;
    QHash<Key, qreal> m_advances;
};

qreal Advance(const QString& text, const QFont& font, QPaintDevice* device)
{
    static AdvanceCache cache;
    return cache.Get(text, font, device);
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
        // Whole pixels per line, as the layout of several lines stacks them.
        return {Advance(text, font, device), std::ceil(metrics.height())};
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
    static FontCache cache;
    return cache.Get(family, pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0));
}

QSizeF MeasureText(const QString& text, const QFont& font)
{
    return MeasureOn(text, font, MeasureDevice());
}

QSizeF MeasureTextOn(const QString& text, const QFont& font, QPaintDevice* device)
{
    return MeasureOn(text, font, device ? device : MeasureDevice());
}

namespace {

// The lines of a wrapped or multi-line text that show in the layout rectangle.
struct Lines {
    Lines(const QString& text, const QFont& font, QPaintDevice* device) : layout(text, font, device) {}
    QTextLayout layout;
    int shown = 0;
    qreal height = 0, widest = 0;
    bool hiddenText = false; // lines below the rectangle were left out
};

void LayOut(Lines& lines, const QRectF& rect)
{
    const bool wrap = rect.width() > 0, limitHeight = rect.height() > 0;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    lines.layout.setTextOption(option);
    lines.layout.beginLayout();
    for (QTextLine line = lines.layout.createLine(); line.isValid(); line = lines.layout.createLine()) {
        if (limitHeight && lines.height >= rect.height()) {
            lines.hiddenText = true; // what lies below the box is not laid out at all
            break;
        }
        if (wrap)
            line.setLineWidth(rect.width());
        else
            line.setNumColumns(INT_MAX);
        // A line cut by the bottom shows only when no whole line fits: the ellipsis then
        // ends a line that can be read.
        if (limitHeight && lines.shown > 0 && lines.height + line.height() > rect.height()) {
            lines.hiddenText = true;
            break;
        }
        line.setPosition(QPointF(0, lines.height));
        lines.height += line.height();
        lines.widest = std::max(lines.widest, line.naturalTextWidth());
        ++lines.shown;
    }
    lines.layout.endLayout();
}

// The rest of the text from the last shown line, on one line cut to the width with "…".
QString ElidedLastLine(const Lines& lines, const QFontMetricsF& metrics, qreal width)
{
    QString rest = lines.layout.text().mid(lines.layout.lineAt(lines.shown - 1).textStart());
    rest.replace(QChar::LineSeparator, u' ');
    QString elided = metrics.elidedText(rest + u'\x2026', Qt::ElideRight, width);
    // "au …" reads as a word of its own: the ellipsis goes right after the last word.
    if (elided.endsWith(u'\x2026')) {
        qsizetype end = elided.size() - 1;
        while (end > 0 && elided[end - 1].isSpace())
            --end;
        elided.remove(end, elided.size() - 1 - end);
    }
    return elided;
}

} // namespace

QStringList ShownLines(const QString& text, const QFont& font, const QRectF& layoutRect,
                       const StringFormat& format)
{
    Lines lines(WithLineSeparators(text), font, MeasureDevice());
    LayOut(lines, layoutRect);
    QStringList shown;
    for (int i = 0; i < lines.shown; ++i) {
        const QTextLine line = lines.layout.lineAt(i);
        QString text = lines.layout.text().mid(line.textStart(), line.textLength());
        if (text.endsWith(QChar::LineSeparator))
            text.chop(1);
        shown.append(text);
    }
    if (format.ellipsis && lines.hiddenText && lines.shown > 0) {
        const qreal width = layoutRect.width() > 0 ? layoutRect.width() : lines.widest;
        shown.back() = ElidedLastLine(lines, QFontMetricsF(font, MeasureDevice()), width);
    }
    return shown;
}

std::optional<QRectF> TextReach(const QString& text, const QFont& font, const QRectF& layoutRect,
                               const StringFormat& format, QPaintDevice* device)
{
    if (text.isEmpty())
        return QRectF();
    const QFontMetricsF metrics(font, device);
    // Glyphs may reach past their advance and line (italics, accents): a line's height
    // around covers them.
    const qreal margin = metrics.height();
    // A box both wide and tall holds its lines, or clips them to itself.
    if (layoutRect.width() > 0 && layoutRect.height() > 0)
        return layoutRect.adjusted(-margin, -margin, margin, margin);
    if (layoutRect.width() > 0 || layoutRect.height() > 0 || HasLineBreak(text))
        return std::nullopt;
    const qreal width = Advance(text, font, device);
    const QRectF line(layoutRect.left() - width * AlignFactor(format.horizontal),
                      layoutRect.top() - metrics.height() * AlignFactor(format.vertical), width, metrics.height());
    return line.adjusted(-margin, -margin, margin, margin);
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
        const qreal width = Advance(text, font, painter.device());
        const qreal x = layoutRect.left() - width * hFactor;
        const qreal y = layoutRect.top() - metrics.height() * vFactor;
        painter.setFont(font);
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        return;
    }

    Lines lines(WithLineSeparators(text), font, painter.device());
    LayOut(lines, layoutRect);
    if (lines.shown == 0)
        return;
    const qreal boxWidth = wrap ? layoutRect.width() : 0.0;
    const qreal boxHeight = limitHeight ? layoutRect.height() : 0.0;
    const qreal usedHeight = limitHeight ? std::min(lines.height, boxHeight) : lines.height;
    const qreal top = layoutRect.top() + (boxHeight - usedHeight) * vFactor;
    const bool clip = (limitHeight && lines.height > boxHeight) || (wrap && lines.widest > boxWidth);
    if (clip) {
        painter.save();
        painter.setClipRect(layoutRect, Qt::IntersectClip);
    }
    painter.setFont(font);
    for (int i = 0; i < lines.shown; ++i) {
        QTextLine line = lines.layout.lineAt(i);
        if (!(format.ellipsis && lines.hiddenText && i == lines.shown - 1)) {
            const qreal x = layoutRect.left() + (boxWidth - line.naturalTextWidth()) * hFactor;
            line.draw(&painter, QPointF(x, top));
            continue;
        }
        const QFontMetricsF metrics(font, painter.device());
        const QString elided = ElidedLastLine(lines, metrics, wrap ? boxWidth : lines.widest);
        const qreal x = layoutRect.left() + (boxWidth - metrics.horizontalAdvance(elided)) * hFactor;
        painter.drawText(QPointF(x, top + line.y() + line.ascent()), elided);
    }
    if (clip)
        painter.restore();
}
