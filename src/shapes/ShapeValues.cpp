#include "shapes/ShapeValues.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsCSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Letters, parentheses and the underscore are let through for inf, nan(...), exponents and
// hexadecimal; strtod_l decides what really forms a number.
bool IsNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           c == u'+' || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'_';
}

locale_t CLocale()
{
    // Reading must not follow whatever numeric locale the process runs in.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return locale;
}

constexpr char16_t kLineBreakMark = u'\u00A4'; // "¤"

} // namespace

QStringList SplitAny(QStringView text, QStringView delimiters)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (delimiters.contains(text[i])) {
            parts.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    // The rest after the last delimiter is always added, even when empty, so "1,2," gives three
    // entries.
    parts.append(text.mid(start).toString());
    return parts;
}

int ReadInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The cap is one above INT_MAX so that -2147483648 is still read exactly; for positive
        // input the final Saturate takes the extra one off.
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1; // saturated; further digits cannot bring it back
    }
    return Saturate(negative ? -value : value);
}

double ReadReal(QStringView text, QChar decimalPoint)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i].unicode()))
        ++i;
    std::string ascii;
    for (; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        // The chosen separator becomes a point, and a literal point ends the number when the
        // separator is something else. With a comma, "1,5" reads as 1.5 but "1.5" as 1.
        if (c == decimalPoint.unicode())
            c = u'.';
        else if (c == u'.' || !IsNumberChar(c))
            break;
        // Narrowing loses nothing, since the characters that get here are all ASCII.
        ascii += char(c);
    }
    return strtod_l(ascii.c_str(), nullptr, CLocale());
}

QString FileReal(double value)
{
    char buffer[64];
    // to_chars with a precision formats as printf's "%g" does in the "C" locale.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the length comes from the returned pointer. Six
    // significant digits are kept: 1234.5678 becomes 1234.57.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString EscapeXmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'\'': out += u"&apos;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

QString EscapeXmlAttribute(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'"': out += u"&#x22;"; break;
        case u'&': out += u"&#x26;"; break;
        case u'<': out += u"&#x3C;"; break;
        case u'>': out += u"&#x3E;"; break;
        default: out += c;
        }
    }
    return out;
}

QString EscapeStateText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A carriage return and line feed pair collapses into one mark; either character on its
        // own passes through unchanged.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += kLineBreakMark;
            // The mark itself is escaped too, so a typed ¤ is not turned into a line break on the
            // way back. The text a|b becomes a\|b.
            ++i;
        } else if (c == u'\\' || c == u'|' || c == kLineBreakMark) {
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

QString UnescapeStateText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Tested before the mark, so an escaped ¤ comes out as itself. A backslash at the very end
        // has nothing to escape and is kept.
        if (c == u'\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (c == kLineBreakMark) {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Escapes are skipped over but not removed: a\|b|3 splits into a\|b and 3, so text fields still
// have to go through UnescapeStateText. Unescaping before the split would turn the inner bar into
// a separator.
QStringList SplitState(QStringView state)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < state.size(); ++i) {
        if (state[i] == u'\\')
            ++i; // the escaped character, whatever it is, stays in the field
        else if (state[i] == u'|') {
            parts.append(state.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    parts.append(state.mid(start).toString());
    return parts;
}
