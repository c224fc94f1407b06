#pragma once
#include "pixels/DibFormat.h"

class QIODevice;
struct DibPixels;

// Picture encoders writing a bitmap's rows straight from where they lie. Each returns
// false when the device refuses a write or the pixels cannot be encoded; what was written
// before is then left for the caller to discard.

// Lossless, at a fast compression level: 8-bit grey, palette of 1, 4 or 8 bits, or RGB.
bool WritePng(const DibPixels& pixels, QIODevice& device);
// Uncompressed baseline TIFF in strips: grey, palette or RGB.
bool WriteTiff(const DibPixels& pixels, QIODevice& device);
// Baseline JPEG at the given quality (0..100): grey for grey pictures, otherwise colour.
bool WriteJpeg(const DibPixels& pixels, QIODevice& device, int quality);
// A BMP file: the file header, then the bitmap as it is held (header, table or masks, rows).
bool WriteBmp(const BitmapInfoHeader* header, const uint8_t* bits, QIODevice& device);
// A 24-bit BMP file of three- or four-byte rows (Bgr, Bgrx), stored bottom-up as bitmaps
// are made: the same file as a 24-bit bitmap of these pixels written by the call above.
bool WriteBmp(const DibPixels& pixels, QIODevice& device);
