#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <climits>
#include <cstdint>

// Reading and writing the values of shape elements and state strings.

// Splits at every character found in delimiters; n delimiters give n + 1 entries, so an
// empty text gives one empty entry.
QStringList SplitAny(QStringView text, QStringView delimiters);

// As atoi reads: leading white space, a sign, digits; stops at anything else; no digits
// give 0. Values beyond the int range saturate.
int ReadInt(QStringView text);

// As atof reads in the "C" locale (decimals, exponent, inf, nan, hexadecimal), with
// decimalPoint standing for the point, so state strings can follow the interface.
double ReadReal(QStringView text, QChar decimalPoint = u'.');

// "%g" with a point whatever the interface language: the form files use.
QString FileReal(double value);

// The five XML special characters as entity references, for texts between tags.
QString EscapeXmlText(const QString& text);

// An attribute value for between double quotes: the characters that would end or break it
// as numeric character references ("&#x22;"), which the reader decodes there; any other
// value is written unchanged, as it always was.
QString EscapeXmlAttribute(const QString& value);

// Free text inside a state string: "|" is escaped so it cannot end the field, and line
// breaks (carriage return and line feed) are shown as "¤".
QString EscapeStateText(const QString& text);
QString UnescapeStateText(QStringView text);

// Splits a state string at the "|" that EscapeStateText left unescaped.
QStringList SplitState(QStringView state);

// Frame arithmetic is done in 64 bits and stored back saturated: coordinates read
// from a file may be anywhere in the int range.
inline int Saturate(int64_t value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}
