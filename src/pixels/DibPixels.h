#pragma once
#include "pixels/DibFormat.h"
#include "pixels/StillExif.h"

#include <QImage>
#include <QList>
#include <QRgb>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// The pixel rows of a packed bitmap as the picture encoders take them: top row first,
// read in place wherever the encoders can take the bitmap's own layout, so that a page
// is never copied whole on its way to a file.
struct DibPixels {
    enum class Layout {
        None,    // nothing to encode
        Grey,    // one byte per pixel, 0 black .. 255 white
        Palette, // indices of `depth` bits (1, 4 or 8), leftmost pixel in the high bits
        Rgb,     // red, green, blue bytes
        Bgr,     // blue, green, red bytes
        Rgbx,    // red, green, blue and an unused byte
        Bgrx,    // blue, green, red and an unused byte
    };

    Layout layout = Layout::None;
    int width = 0;
    int height = 0;
    int depth = 8;          // bits per index (Palette), otherwise 8 bits per channel
    QList<QRgb> palette;    // Palette: all 2^depth entries, those past a short table black
    const uint8_t* top = nullptr; // first byte of the top row
    qsizetype step = 0;     // bytes from a row to the one below it (negative for bottom-up rows)
    int dotsPerMeterX = 0;  // resolution the files announce
    int dotsPerMeterY = 0;
    // The resolution is a measuring scale's: TIFF and JPEG give it per centimetre, exactly
    // where they can, rather than rounded to whole dots per inch.
    bool calibrated = false;
    // A captured still's own account (EXIF in JPEG, PNG and TIFF files; BMP has no place for it).
    std::optional<StillInfo> still;
    QImage converted;       // owns the pixels when the bitmap's own layout could not be used
    // Rows made on demand instead of read in place (top is then null): writes row y, top
    // first, in `layout` without padding, or with its first and third bytes swapped when
    // asked (Bgr as RGB, for TIFF), in the same pass. A page made of a picture and its
    // margins is so written without being put together whole first.
    std::function<void(int y, uint8_t* target, bool swapRedBlue)> makeRow;
    // Made rows that are white but for a picture's rows, in `layout` and in place: an
    // encoder that stores them as they are can write them from where they lie.
    struct Inset {
        const uint8_t* top = nullptr; // first byte of the picture's top row; null: no such rows
        qsizetype step = 0;
        int x = 0; // the picture's place and size on the page
        int y = 0;
        int width = 0;
        int height = 0;
    } inset;

    // Row y where it lies; only for rows read in place (see DibRowReader).
    const uint8_t* Row(int y) const { return top + qsizetype(y) * step; }
    qsizetype RowBytes() const;   // bytes of one row without padding (Palette: packed indices)
    int Channels() const;   // bytes per pixel (Palette: 1 for any depth, unused)
    bool PaletteIsGrey() const;
};

// The rows of pixels as the encoders read them, in place or made into a buffer of its own.
class DibRowReader {
public:
    explicit DibRowReader(const DibPixels& pixels);
    // Valid until the next call.
    const uint8_t* Row(int y);

private:
    const DibPixels& m_pixels;
    std::vector<uint8_t> m_row;
};

// The layout of the bitmap's rows; depths and masks no encoder takes (16 bits, 32 bits
// with unusual masks) are converted to Rgb the way the screen shows them.
DibPixels DibPixelsOf(const BitmapInfoHeader* header, const uint8_t* bits);

// Rows of three-byte pixels from three- or four-byte ones: the first and third bytes
// swapped (blue, green, red to red, green, blue and back), the fourth byte dropped.
void SwapRedBlue(const uint8_t* source, uint8_t* target, int width);
void PackSwappingRedBlue(const uint8_t* source, uint8_t* target, int width);
void PackPixels(const uint8_t* source, uint8_t* target, int width);
// One row in red, green, blue order with no unused bytes, from a row of the pixels'
// layout; a layout already so (or one byte a pixel) is copied, `bytes` of it.
void RowToRgb(const DibPixels& pixels, const uint8_t* source, uint8_t* target, qsizetype bytes);

// The resolution a file announces for a bitmap that gives none: 96 dots per inch.
inline constexpr int kDefaultDotsPerMeter = 3780;

// A resolution as the files that count in inches announce it: whole dots per inch,
// at least 1 (3780 dots per metre is 96).
inline int DotsPerInch(int dotsPerMeter)
{
    return std::max(1, qRound(dotsPerMeter * 0.0254));
}
