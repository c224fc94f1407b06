#include "pixels/StillExif.h"

#include "pixels/DibPixels.h"
#include "pixels/TiffDirectory.h"

#include <cstdlib>

namespace {

enum Tag : uint16_t {
    kMake = 0x010F,
    kModel = 0x0110,
    kDateTime = 0x0132,
    kExifDirectory = 0x8769,
    kExifVersion = 0x9000,
    kDateTimeOriginal = 0x9003,
    kOffsetTime = 0x9010,
    kOffsetTimeOriginal = 0x9011,
    kColorSpace = 0xA001,
    kPixelXDimension = 0xA002,
    kPixelYDimension = 0xA003,
};

constexpr qsizetype kMaxNameBytes = 255;

// "+01:00": the offset from UTC the dates were taken at.
QByteArray UtcOffset(const QDateTime& time)
{
    const int minutes = time.offsetFromUtc() / 60;
    const int hours = std::abs(minutes) / 60;
    return QByteArray(minutes < 0 ? "-" : "+") + QByteArray::number(hours).rightJustified(2, '0') + ':'
           + QByteArray::number(std::abs(minutes) % 60).rightJustified(2, '0');
}

} // namespace

QByteArray ExifAscii(const QString& text)
{
    QByteArray ascii;
    const QList<uint> codePoints = text.normalized(QString::NormalizationForm_D).toUcs4();
    for (const uint c : codePoints) {
        if (QChar::isMark(char32_t(c)))
            continue; // the accent of a letter decomposed above
        ascii += c >= 0x20 && c < 0x7F ? char(c) : '?';
        if (ascii.size() == kMaxNameBytes)
            break;
    }
    return ascii.trimmed();
}

void AddStillTags(TiffDirectory& directory, const StillInfo& still, const DibPixels& pixels)
{
    for (const auto& [tag, name] : {std::pair{kMake, &still.make}, std::pair{kModel, &still.model}})
        if (const QByteArray ascii = ExifAscii(*name); !ascii.isEmpty())
            directory.AddAscii(tag, ascii);
    const bool dated = still.taken.isValid();
    const QByteArray date = dated ? still.taken.toString(u"yyyy:MM:dd HH:mm:ss").toLatin1() : QByteArray();
    if (dated)
        directory.AddAscii(kDateTime, date);

    TiffDirectory exif(directory.Offset());
    exif.AddUndefined(kExifVersion, "0232");
    if (dated) {
        exif.AddAscii(kDateTimeOriginal, date);
        exif.AddAscii(kOffsetTime, UtcOffset(still.taken));
        exif.AddAscii(kOffsetTimeOriginal, UtcOffset(still.taken));
    }
    exif.AddShort(kColorSpace, 1); // sRGB
    exif.AddLong(kPixelXDimension, uint32_t(pixels.width));
    exif.AddLong(kPixelYDimension, uint32_t(pixels.height));
    const uint32_t exifAt = exif.Offset();
    directory.AddBlock(exif.Bytes());
    directory.AddLong(kExifDirectory, exifAt);
}

QByteArray StillExifBlock(const StillInfo& still, const DibPixels& pixels)
{
    constexpr uint32_t kHeaderBytes = 8;
    TiffDirectory directory(kHeaderBytes);
    AddResolution(directory, pixels);
    AddStillTags(directory, still, pixels);
    QByteArray block("II");
    AppendLittle16(block, 42);
    AppendLittle32(block, directory.Offset());
    return block + directory.Bytes();
}
