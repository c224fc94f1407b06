#pragma once
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

enum class TextAlign { Near, Center, Far };

// How a text sits in its layout rectangle; ellipsis ends the last visible line with "…"
// when the text does not fit.
struct StringFormat {
    TextAlign horizontal = TextAlign::Near;
    TextAlign vertical = TextAlign::Near;
    bool ellipsis = false;
};

// The largest font we make, in page pixels; beyond it a size counts as unusable.
inline constexpr float kMaxFontPixels = 10000.0f;

// A font of the named family at a size in page pixels (fractions kept), or the generic
// sans-serif family when the system does not know the name. Nothing when the size is
// not a usable size. The font is sized for a 96-dpi device; Graphics rescales it for others.
std::optional<QFont> MakeFont(const QString& family, float pixelSize, bool bold, bool italic,
                              bool underline);

// The generic sans-serif family name, looked up once.
const QString& GenericSansSerifFamily();

// Extent of the text without wrapping: the widest line by the number of lines.
// Carriage return and line feed pairs, and either alone, break lines.
QSizeF MeasureText(const QString& text, const QFont& font);
// The same, on a given device (its resolution and hinting); null stands for 96 dpi.
QSizeF MeasureTextOn(const QString& text, const QFont& font, QPaintDevice* device);

// Draws with the painter's current pen colour. See Graphics::DrawString.
void DrawTextInLayout(QPainter& painter, const QString& text, const QFont& font,
                      const QRectF& layout, const StringFormat& format);

// Where the pixels DrawTextInLayout draws on the device can fall, with room to spare; an
// empty rectangle when it draws nothing, nothing when only laying the text out would tell.
std::optional<QRectF> TextReach(const QString& text, const QFont& font, const QRectF& layout,
                               const StringFormat& format, QPaintDevice* device);

// The lines DrawTextInLayout shows for a 96-dpi device, the last one cut with "…" when
// the format asks for it and text is left out.
QStringList ShownLines(const QString& text, const QFont& font, const QRectF& layout,
                       const StringFormat& format);
