#pragma once
#include <QByteArray>
#include <QString>

// File names are bytes; Qt's file functions take only names that are valid UTF-8
// and drop the others from every listing. The Library carries such a name in a
// QString with each byte that is not part of a UTF-8 character kept as the lone
// code unit U+DC80 + (byte - 0x80), as Python's file functions do, and reaches the
// file through these bytes with the system's own calls.

// The bytes of a path carried so; for any other path, its UTF-8.
QByteArray NativePath(const QString& path);
// A path from the system's bytes: its own text when it is valid UTF-8.
QString PathFromNative(const QByteArray& native);
// Whether the path holds bytes that Qt's file functions cannot reach.
bool HoldsRawBytes(const QString& path);
// The name as it is shown: each raw byte as the replacement character.
QString DisplayName(const QString& name);
