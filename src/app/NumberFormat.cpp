/*
 * Formats text from printf-like patterns with typed arguments, and rounds numbers. FormatText
 * scans the pattern, rebuilds each conversion as a narrow spec and passes it to FormatNumber,
 * which calls the C library, or to FormatTextArg for %s. The argument converts itself to the type
 * the conversion needs, so a mismatch cannot misread memory. SetNumberLocale sets the process-wide
 * decimal separator used by later floating-point output.
 */
#include "app/NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

QChar g_decimalSeparator = u'.';

bool IsFlag(QChar c)
{
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Formats one numeric conversion with the C library ("C" numeric locale).
QString FormatNumber(const std::string& spec, char conversion, const FormatArg& arg)
{
    char buffer[512];
    int length = 0;
    switch (conversion) {
    case 'd': case 'i': {
        // The argument arrives as long long whatever the pattern said, so the length is set here
        // to match.
        std::string format = spec + "ll" + conversion;
        length = std::snprintf(buffer, sizeof buffer, format.c_str(), arg.integer());
        break;
    }
    case 'u': case 'x': case 'X': case 'o': {
        // A negative 32-bit value prints as its 32-bit pattern, as status codes do.
        long long value = arg.integer();
        // With %X, -1 gives FFFFFFFF, while -2147483649 lies below the 32-bit range and keeps all
        // 64 bits.
        unsigned long long bits = (value < 0 && value >= INT32_MIN)
            ? static_cast<uint32_t>(static_cast<int32_t>(value)) : static_cast<unsigned long long>(value);
        std::string format = spec + "ll" + conversion;
        length = std::snprintf(buffer, sizeof buffer, format.c_str(), bits);
        break;
    }
    case 'c': {
        // The character may take several bytes in UTF-8, which %c could not print, so it goes
        // through %s and is decoded again below.
        std::string format = spec + "s";
        QString character(QChar(static_cast<char16_t>(arg.integer())));
        length = std::snprintf(buffer, sizeof buffer, format.c_str(), character.toUtf8().constData());
        break;
    }
    default: { // e E f F g G a A
        std::string format = spec + conversion;
        length = std::snprintf(buffer, sizeof buffer, format.c_str(), arg.real());
        // snprintf returns the length it wanted, not what fitted: %600f wants at least 600, and
        // the bound keeps the 511 characters in the buffer. A negative error result becomes empty
        // text.
        QString text = QString::fromLatin1(buffer, qBound(0, length, int(sizeof buffer) - 1));
        if (g_decimalSeparator != u'.')
            text.replace(u'.', g_decimalSeparator);
        return text;
    }
    }
    return QString::fromUtf8(buffer, qBound(0, length, int(sizeof buffer) - 1));
}

QString FormatTextArg(int width, int precision, bool leftAlign, const FormatArg& arg)
{
    QString text = arg.kind() == FormatArg::Kind::Text ? arg.text() : FormatText(u"%g", {arg.real()});
    // Cutting comes before padding, as in C: "abcdef" under %5.3s becomes "abc" with two spaces
    // before it.
    if (precision >= 0 && text.size() > precision)
        text.truncate(precision);
    if (text.size() < width)
        text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
    return text;
}

} // namespace

long long FormatArg::integer() const
{
    switch (m_kind) {
    case Kind::Real:
        // Tested first because NaN passes through std::clamp unchanged and has no defined integer
        // conversion.
        if (!std::isfinite(m_real))
            return 0;
        return static_cast<long long>(std::clamp(m_real, double(LLONG_MIN), double(LLONG_MAX)));
    case Kind::Text:
        return m_text.toLongLong();
    default:
        return m_integer;
    }
}

double FormatArg::real() const
{
    switch (m_kind) {
    case Kind::Real:
        return m_real;
    case Kind::Unsigned:
        // The bits are stored signed; without this cast, values above LLONG_MAX would turn
        // negative.
        return static_cast<double>(static_cast<unsigned long long>(m_integer));
    case Kind::Text:
        return m_text.toDouble();
    default:
        return static_cast<double>(m_integer);
    }
}

QString FormatText(QStringView pattern, std::initializer_list<FormatArg> args)
{
    QString result;
    result.reserve(pattern.size() + 16);
    auto nextArg = args.begin();
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = pattern[i];
        if (c != u'%') {
            result += c;
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        qsizetype j = i + 1;
        std::string spec = "%";
        bool leftAlign = false;
        while (j < n && IsFlag(pattern[j])) {
            leftAlign |= pattern[j] == u'-';
            spec += char(pattern[j].unicode());
            ++j;
        }
        int width = 0;
        // The limit keeps width from overflowing: at most four significant digits are taken. In
        // %12345d the 5 is then read as an unknown conversion, and the whole is kept as written.
        while (j < n && IsDigit(pattern[j]) && width < 1000) {
            width = width * 10 + (pattern[j].unicode() - u'0');
            spec += char(pattern[j].unicode());
            ++j;
        }
        int precision = -1;
        if (j < n && pattern[j] == u'.') {
            precision = 0;
            spec += '.';
            ++j;
            while (j < n && IsDigit(pattern[j]) && precision < 100) {
                precision = precision * 10 + (pattern[j].unicode() - u'0');
                spec += char(pattern[j].unicode());
                ++j;
            }
        }
        // Length modifiers are skipped and left out of spec, since FormatNumber adds its own.
        while (j < n && (pattern[j] == u'l' || pattern[j] == u'h' || pattern[j] == u'z'))
            ++j;
        if (j >= n) { // a lone '%' at the end is kept as written
            result += pattern.mid(i);
            break;
        }
        const char16_t conversion = pattern[j].unicode();
        static constexpr std::u16string_view kNumeric = u"diuxXocfFeEgGaA";
        if (conversion != u's' && kNumeric.find(conversion) == std::u16string_view::npos) {
            result += pattern.mid(i, j - i + 1); // unknown conversion: kept as written
            i = j;
            continue;
        }
        // With no argument left, the conversion yields nothing; surplus arguments are ignored.
        if (nextArg != args.end()) {
            const FormatArg& arg = *nextArg++;
            if (conversion == u's')
                result += FormatTextArg(width, precision, leftAlign, arg);
            else
                result += FormatNumber(spec, char(conversion), arg);
        }
        i = j;
    }
    return result;
}

void SetNumberLocale(const QString& localeName)
{
    QLocale locale(localeName);
    QString point = locale.decimalPoint();
    // The C locale, or a separator longer than one character, falls back to the point.
    g_decimalSeparator = (locale.language() != QLocale::C && point.size() == 1) ? point[0] : QChar(u'.');
}

QChar DecimalSeparator()
{
    return g_decimalSeparator;
}

int RoundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    double rounded = std::round(value);
    // Both int limits are exact as doubles, so the cast stays in range; infinities end at the
    // limits. 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

double RoundToHundredths(double value)
{
    // Halves go away from zero here too: 0.125 becomes 12.5, then 13, then 0.13.
    return std::round(value * 100.0) / 100.0;
}
