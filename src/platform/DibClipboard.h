#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// Bitmaps on the clipboard. Ours go there twice: as "image/bmp" (a BMP file, that is
// the 14-byte file header and the packed bitmap, which keeps the exact pixels) and
// as a plain image for programs that take only that.

// Replaces the clipboard's content with the packed bitmap and its picture.
void PutPackedDibOnClipboard(QByteArrayView packed, const QImage& picture);

// Whether the clipboard offers a bitmap in either form.
bool ClipboardOffersBitmap();

// The packed bitmap of the clipboard's "image/bmp" file; empty when there is none.
QByteArray ClipboardBmpDib();
// The clipboard's image; null when there is none.
QImage ClipboardImage();

// The BMP file of a packed bitmap, and the packed bitmap inside a BMP file (empty when
// the bytes are not one).
QByteArray BmpFileFromPackedDib(QByteArrayView packed);
QByteArrayView PackedDibInBmpFile(QByteArrayView file);
