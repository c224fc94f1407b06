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

// Every character becomes one byte; a character the code page cannot hold becomes "?"
// (a surrogate pair is one character, so one "?").
QByteArray ToCp1252(QStringView text);
