#pragma once
#include "pixels/DibFormat.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>

class QIODevice;
class QImageReader;

// One raster image kept as a packed device-independent bitmap (header, colour table
// or masks, rows in one block), with the correction settings that produced it.
class CMyImage {
public:
    // Largest width or height (JPEG's own), and the most bytes of pixel rows (500 megapixels
    // at 32 bits), that an image may have: files and documents announcing more are refused
    // before anything is allocated, and so are those the memory left cannot hold.
    static constexpr int kMaxDimension = 65500;
    static constexpr int64_t kMaxRowBytes = int64_t(2000) * 1000 * 1000;

    CMyImage() = default;
    virtual ~CMyImage();
    CMyImage(const CMyImage&) = delete;
    CMyImage& operator=(const CMyImage&) = delete;

    // Correction settings of this version (the image-correction pane reads them back).
    int m_brightness = 0;
    int m_contrast = 0;
    float m_blurRadius = 0;
    int m_blurExpandEdge = 0;
    float m_sharpenRadius = 10.0f;
    float m_sharpenAmount = 0;
    int m_grayscale = 0;
    int m_sketch = 0;
    int m_corrected = 0;

    // Drops the bitmap; the correction settings stay.
    void Clear();

    // A blank bitmap: zeroed colour table and pixels, rows bottom-up for a positive height.
    bool Create(int width, int height, int bitsPerPixel);
    // The same layout with the colour table and pixels left unset, for a reader that
    // writes every byte of them at once (or clears the image when it cannot).
    bool CreateUnfilled(int width, int height, int bitsPerPixel);

    // Copies the bitmap of another image (not its correction settings).
    bool CopyFrom(const CMyImage& source);
    // The same header, colour table or masks, with the pixel rows left unset for a caller
    // that writes every byte of them. A block of the same size is reused (a new bitmap all
    // the same); another image only.
    bool CopyLayoutFrom(const CMyImage& source);
    // Takes another image's bitmap, which is left empty; the correction settings stay.
    void TakeBitmap(CMyImage& other);

    // Adopts a packed bitmap from outside bytes (document file, clipboard). Refused unless
    // the header is a 40-byte one this class handles and the table, masks and rows it
    // announces lie within size; bytes past the bitmap are ignored.
    bool CopyFrom(const void* packed, size_t size);

    // Decodes a BMP, DIB, JPEG (turned upright), GIF (first frame), TIFF or PNG file into
    // a top-down 32-bit bitmap, transparency flattened onto white: the rows lie as the view
    // and the encoders read them.
    bool LoadFile(const QString& path);
    bool LoadFromBytes(const QByteArray& bytes);
    // The same from a picture already decoded (another program's image on the clipboard).
    bool LoadFromPicture(QImage picture);

    // Takes the channel masks from the header (or the defaults of an uncompressed bitmap).
    void UpdateMasks();

    // The kinds of picture the open dialogs offer, as QImageReader names them.
    static bool IsOfferedFormat(const QByteArray& format);
    // Whether a bitmap of that size and depth stays within the limits above and, with the
    // reduced copies a view makes of it (a third more), within the memory available.
    enum class SizeCheck { Fits, PastLimits, PastMemory };
    static SizeCheck CheckSize(int64_t width, int64_t rows, int bitsPerPixel);
    static bool WithinLimits(int64_t width, int64_t rows, int bitsPerPixel)
    {
        return CheckSize(width, rows, bitsPerPixel) == SizeCheck::Fits;
    }
    // The bytes CheckSize asks of the memory available for such a bitmap.
    static int64_t MemoryNeeded(int64_t width, int64_t rows, int bitsPerPixel);
    // Header plus colour table or masks, assuming a 40-byte header.
    static int64_t HeaderSize(const BitmapInfoHeader* header);
    // The whole packed bitmap; -1 for a negative width or a size past 64 bits.
    static int64_t PackedSize(const BitmapInfoHeader* header);

    // Pixel operations; y counts from the top of the picture whatever the row order.
    // Colours are 0x00BBGGRR. Failures give -1 or false.
    int GetPixel(int x, int y) const;
    bool SetPixel(int x, int y, uint32_t color);
    int GetIndex(int x, int y) const;
    bool SetIndex(int x, int y, int index);
    bool IsGrayPalette() const;

    bool IsEmpty() const { return m_header == nullptr; }
    // Different for every bitmap the image has taken, across all images of the process:
    // what a view keys its copies of the picture on (an address may be reused).
    uint64_t Serial() const { return m_serial; }
    const BitmapInfoHeader* Header() const { return m_header; }
    BitmapInfoHeader* Header() { return m_header; }
    const uint8_t* Bits() const { return m_bits; }
    uint8_t* Bits() { return m_bits; }
    // The colour table (null above 8 bits per pixel) and its number of entries.
    RgbQuad* ColorTable();
    int ColorCount() const;
    // The packed bitmap as it lies in memory (rows top-down for a negative height).
    const uint8_t* PackedData() const { return reinterpret_cast<const uint8_t*>(m_block.constData()); }
    int64_t PackedBytes() const { return m_block.size(); }
    // The packed bitmap as documents carry it, rows bottom-up whichever way they lie in
    // memory (a top-down bitmap is written turned over, with a positive height): PackedBytes
    // bytes; false when the device takes fewer.
    bool WriteBottomUp(QIODevice& device) const;

    // Width and number of rows; -1 without a bitmap.
    int Width() const { return m_header ? m_header->width : -1; }
    int Height() const { return m_header ? int(DibRowCount(*m_header)) : -1; }
    int BitsPerPixel() const { return m_header ? m_header->bitCount : 0; }
    int64_t RowBytes() const { return m_header ? DibRowBytes(m_header->width, m_header->bitCount) : 0; }

    uint32_t RedMask() const { return m_redMask; }
    uint32_t GreenMask() const { return m_greenMask; }
    uint32_t BlueMask() const { return m_blueMask; }
    int RedBits() const { return m_redBits; }
    int GreenBits() const { return m_greenBits; }
    int BlueBits() const { return m_blueBits; }

private:
    bool CreateBlock(int width, int height, int bitsPerPixel, bool zeroed);
    bool Allocate(int width, int height, int bitsPerPixel, bool zeroed);
    void Attach();
    bool LoadFromReader(QImageReader& reader);
    // Decodes JPEG bytes straight into a new block (libjpeg-turbo, upright by the EXIF
    // orientation); false with the image cleared when they do not decode.
    bool LoadJpeg(const uint8_t* data, size_t size);
    bool DecodeIntoBlock(QImageReader& reader, QSize size, QImage::Format format, bool writesEveryRow);
    // Start of the memory row holding picture row y, or null when (x, y) lies outside
    // the image or the pixels are not plain (compressed).
    const uint8_t* PixelRow(int x, int y) const;

    QByteArray m_block; // never shared, so the pointers below stay valid
    uint64_t m_serial = 0;
    BitmapInfoHeader* m_header = nullptr;
    uint8_t* m_bits = nullptr;
    uint32_t m_redMask = 0, m_greenMask = 0, m_blueMask = 0;
    int m_redBits = 0, m_greenBits = 0, m_blueBits = 0;
};
