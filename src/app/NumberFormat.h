#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>

// printf-style formatting of the interface's texts ("%g", "%d", "%02d", "%08x",
// "%s", "%%" ...). Numbers are formatted as the C library does in the "C"
// locale, then a floating-point number's decimal point becomes the interface's
// decimal separator. Files never go through here: they always use ".".

// One argument of FormatText: an integer, a floating-point number or a text.
class FormatArg {
public:
    enum class Kind { Integer, Unsigned, Real, Text };

    FormatArg(int value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(long value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(long long value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(unsigned value) : m_kind(Kind::Unsigned), m_integer(static_cast<long long>(value)) {}
    FormatArg(unsigned long value) : m_kind(Kind::Unsigned), m_integer(static_cast<long long>(value)) {}
    FormatArg(double value) : m_kind(Kind::Real), m_real(value) {}
    FormatArg(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    FormatArg(const char16_t* text) : m_kind(Kind::Text), m_text(QString::fromUtf16(text)) {}

    Kind kind() const { return m_kind; }
    long long integer() const;
    double real() const;
    const QString& text() const { return m_text; }

private:
    Kind m_kind;
    long long m_integer = 0;
    double m_real = 0;
    QString m_text;
};

// Fills the conversions of pattern with args in order. A conversion without an
// argument stays empty; an argument of another kind is converted (an integer
// given to "%g" is formatted as a number, a number given to "%s" as "%g").
QString FormatText(QStringView pattern, std::initializer_list<FormatArg> args);

// Chooses the decimal separator of shown numbers from a locale name such as
// "fr-FR" (comma) or "en-GB" (point). Unknown names keep the point.
void SetNumberLocale(const QString& localeName);
QChar DecimalSeparator();

// Rounds halves away from zero (2.5 to 3, -2.5 to -3), clamped to the int range.
int RoundHalfAway(double value);

// Rounds to hundredths, halves away from zero, as measurements are shown.
double RoundToHundredths(double value);
