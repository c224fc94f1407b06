#pragma once
#include "pixels/DibFormat.h"
#include "pixels/StillExif.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

class QImage;
struct DibPixels;

// Image export chosen by MIME type: the installed writers say which types exist.

// The writer format for a MIME type such as "image/jpeg" (compared ignoring case);
// empty when no installed writer produces it.
QByteArray EncoderFormatForMimeType(QStringView mimeType);

// Writes the image with the encoder's default settings. The target is replaced only
// once the whole file is written, so a failed save leaves an existing file intact.
bool SaveImageAs(const QImage& image, const QString& path, QStringView mimeType);

// Qt's JPEG writer's default, which exported pictures have always had.
inline constexpr int kExportJpegQuality = 75;

// The same for a packed bitmap (see DibImage.h for what header and bits must be). BMP,
// PNG, TIFF and JPEG are encoded from the rows in place (see DibEncoders.h), JPEG at
// jpegQuality; other types go through Qt's writers. A still's account goes into the files
// that have a place for it (see DibPixels).
bool SaveDibAs(const BitmapInfoHeader* header, const uint8_t* bits, const QString& path, QStringView mimeType,
               int jpegQuality = kExportJpegQuality, const std::optional<StillInfo>& still = std::nullopt);

// The same for rows of pixels (see DibPixels.h), which may be made as they are written; BMP
// is written as a 24-bit bitmap of three- or four-byte pixels.
bool SavePixelsAs(const DibPixels& pixels, const QString& path, QStringView mimeType,
                  int jpegQuality = kExportJpegQuality);
