#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a PNG held in memory straight with libpng, as 32-bit ARGB (not
// premultiplied). For the program's own small pictures: Qt's reader would first
// look through its image plugins, which the first window would wait for. A null
// image when the bytes are not a PNG it can read.
QImage DecodePng(const QByteArray& bytes);

// The same for a PNG file, or a resource (":/..."); a null image when it cannot be read.
QImage ReadPng(const QString& path);
