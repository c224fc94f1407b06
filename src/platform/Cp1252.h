#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252 text, the 8-bit code page of documents and scales files written on Windows.
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same value, both ways, so any byte sequence round-trips.

// Every byte becomes one UTF-16 code unit.
QString FromCp1252(QByteArrayView bytes);

// Every character the code page holds becomes its byte; any other becomes an XML character
// reference of its code point ("&#x3B1;", one reference for a character beyond U+FFFF), so
// XML text keeps every character. A lone surrogate, which is no character, becomes "?".
QByteArray ToCp1252Xml(QStringView text);
