#include "document/CMyImage.h"

#include "platform/MemoryInfo.h"

#include <QIODevice>
#include <algorithm>
#include <bit>
#include <atomic>
#include <cstring>
#include <new>

namespace {

bool IsSupportedDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        return true;
    default:
        return false;
    }
}

// A channel of `bits` bits widened to 8 bits, or an 8-bit channel narrowed to `bits`,
// by plain shifts, the low bits left empty (5-bit 31 becomes 248, not 255), so that
// narrowing a widened channel gives back its bits.
uint32_t Widen(uint32_t value, int bits)
{
    return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

// The inverse of Widen, less the lost low bits: 8-bit 255 becomes 31 in 5 bits, which widens back
// to 248. A channel without bits yields 0, as the shift by 8 drops the whole value.
uint32_t Narrow(uint32_t value, int bits)
{
    return bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
}

} // namespace

CMyImage::~CMyImage()
{
    Clear();
}

void CMyImage::Clear()
{
    m_block = QByteArray();
    m_header = nullptr;
    m_bits = nullptr;
    m_redMask = m_greenMask = m_blueMask = 0;
    m_redBits = m_greenBits = m_blueBits = 0;
}

int64_t CMyImage::MemoryNeeded(int64_t width, int64_t rows, int bitsPerPixel)
{
    const int64_t bytes = rows * DibRowBytes(width, bitsPerPixel);
    return bytes + bytes / 3;
}

CMyImage::SizeCheck CMyImage::CheckSize(int64_t width, int64_t rows, int bitsPerPixel)
{
    if (width < 0 || rows < 0 || width > kMaxDimension || rows > kMaxDimension
        || rows * DibRowBytes(width, bitsPerPixel) > kMaxRowBytes)
        return SizeCheck::PastLimits;
    const int64_t available = AvailableMemory();
    if (available >= 0 && MemoryNeeded(width, rows, bitsPerPixel) > available)
        return SizeCheck::PastMemory;
    return SizeCheck::Fits;
}

int64_t CMyImage::HeaderSize(const BitmapInfoHeader* header)
{
    return header ? int64_t(sizeof(BitmapInfoHeader)) + DibTableBytes(*header) : 0;
}

int64_t CMyImage::PackedSize(const BitmapInfoHeader* header)
{
    if (!header || header->width < 0)
        return -1;
    int64_t rows = 0;
    int64_t total = 0;
    // A header from outside can announce huge dimensions, so overflow is caught instead of
    // wrapping to a small size that would pass a later comparison.
    if (__builtin_mul_overflow(DibRowCount(*header), DibRowBytes(header->width, header->bitCount), &rows)
        || __builtin_add_overflow(rows, HeaderSize(header), &total))
        return -1;
    return total;
}

bool CMyImage::Allocate(int width, int height, int bitsPerPixel, bool zeroed)
{
    Clear();
    BitmapInfoHeader header{};
    header.size = sizeof(BitmapInfoHeader);
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = uint16_t(bitsPerPixel);
    header.compression = kDibRgb;
    header.sizeImage = uint32_t(DibRowCount(header) * DibRowBytes(width, bitsPerPixel));
    const int64_t size = PackedSize(&header);
    try {
        m_block = QByteArray(size, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    AdviseHugePages(m_block.data(), size_t(size));
    if (zeroed)
        std::memset(m_block.data(), 0, size_t(size));
    std::memcpy(m_block.data(), &header, sizeof header);
    Attach();
    return true;
}

void CMyImage::Attach()
{
    // Counting starts at 1, so 0 marks an image that has never held a bitmap; the atomic keeps
    // numbers distinct when threads create images at once.
    static std::atomic<uint64_t> lastSerial{0};
    m_serial = ++lastSerial;
    m_header = reinterpret_cast<BitmapInfoHeader*>(m_block.data());
    m_bits = reinterpret_cast<uint8_t*>(m_block.data()) + HeaderSize(m_header);
    UpdateMasks();
}

bool CMyImage::Create(int width, int height, int bitsPerPixel)
{
    return CreateBlock(width, height, bitsPerPixel, true);
}

bool CMyImage::CreateUnfilled(int width, int height, int bitsPerPixel)
{
    return CreateBlock(width, height, bitsPerPixel, false);
}

bool CMyImage::CreateBlock(int width, int height, int bitsPerPixel, bool zeroed)
{
    if (width < 0 || !IsSupportedDepth(bitsPerPixel)) {
        Clear();
        return false;
    }
    // Widened before negating, since the lowest int has no positive counterpart in 32 bits.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    if (!WithinLimits(width, rows, bitsPerPixel)) {
        Clear();
        return false;
    }
    return Allocate(width, height, bitsPerPixel, zeroed);
}

bool CMyImage::CopyFrom(const CMyImage& source)
{
    // Clear would destroy the source as well, so a self-copy returns early and keeps the bitmap.
    if (&source == this)
        return !IsEmpty();
    Clear();
    if (source.IsEmpty())
        return false;
    try {
        // A deep copy: the block is written through raw pointers, so it is never shared.
        m_block = QByteArray(source.m_block.constData(), source.m_block.size());
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    Attach();
    return true;
}

bool CMyImage::CopyLayoutFrom(const CMyImage& source)
{
    if (&source == this || source.IsEmpty()) {
        Clear();
        return false;
    }
    const int64_t layout = HeaderSize(source.m_header);
    // Equal size does not mean equal layout, but the header is overwritten below and Attach works
    // out the pointers again.
    if (m_block.size() != source.m_block.size()) {
        Clear();
        try {
            m_block = QByteArray(source.m_block.size(), Qt::Uninitialized);
        } catch (const std::bad_alloc&) {
            Clear();
            return false;
        }
    }
    std::memcpy(m_block.data(), source.m_block.constData(), size_t(layout));
    Attach();
    return true;
}

void CMyImage::TakeBitmap(CMyImage& other)
{
    if (&other == this)
        return;
    Clear();
    if (other.IsEmpty())
        return;
    m_block = std::move(other.m_block);
    // The moved block now belongs here, so the other image must drop its pointers into it.
    other.Clear();
    Attach();
}

bool CMyImage::CopyFrom(const void* packed, size_t size)
{
    // The old bitmap goes before the new bytes are looked at, so a refusal leaves the image empty,
    // and packed must not point into its own block.
    Clear();
    BitmapInfoHeader header;
    if (!packed || size < sizeof header)
        return false;
    std::memcpy(&header, packed, sizeof header);
    if (header.size != sizeof header || header.planes != 1 || !IsSupportedDepth(header.bitCount))
        return false;
    const bool masks = header.compression == kDibBitFields;
    if (masks ? header.bitCount != 16 && header.bitCount != 32 : header.compression != kDibRgb)
        return false;
    // A table longer than the depth can index would only hide rows behind it.
    if (header.bitCount <= 8 && header.clrUsed > (1u << header.bitCount))
        return false;
    // A negative height is accepted and means rows stored top-down; zero sizes, which Create
    // allows, are refused here.
    if (header.width <= 0 || header.height == 0
        || !WithinLimits(header.width, DibRowCount(header), header.bitCount))
        return false;
    const int64_t packedSize = PackedSize(&header);
    if (packedSize < 0 || uint64_t(packedSize) > size)
        return false;
    try {
        m_block = QByteArray(static_cast<const char*>(packed), packedSize);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    Attach();
    return true;
}

bool CMyImage::WriteBottomUp(QIODevice& device) const
{
    if (IsEmpty())
        return false;
    const int64_t layout = HeaderSize(m_header);
    if (m_header->height > 0)
        return device.write(m_block.constData(), m_block.size()) == m_block.size();
    BitmapInfoHeader header = *m_header;
    header.height = -header.height;
    if (device.write(reinterpret_cast<const char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    const qint64 table = layout - qint64(sizeof header);
    if (device.write(m_block.constData() + sizeof header, table) != table)
        return false;
    // Gathered into pieces of about a megabyte: one write per row would cost more than the rows.
    const int64_t stride = RowBytes();
    const int64_t rows = DibRowCount(*m_header);
    const int64_t perPiece = std::clamp<int64_t>((int64_t(1) << 20) / std::max<int64_t>(stride, 1), 1, rows);
    QByteArray piece(qsizetype(perPiece * stride), Qt::Uninitialized);
    for (int64_t done = 0; done < rows;) {
        const int64_t count = std::min(perPiece, rows - done);
        for (int64_t i = 0; i < count; ++i)
            std::memcpy(piece.data() + i * stride, m_bits + (rows - 1 - done - i) * stride, size_t(stride));
        if (device.write(piece.constData(), count * stride) != count * stride)
            return false;
        done += count;
    }
    return true;
}

void CMyImage::UpdateMasks()
{
    if (!m_header || (m_header->bitCount != 16 && m_header->bitCount != 32))
        return;
    if (m_header->compression == kDibBitFields) {
        uint32_t masks[3];
        std::memcpy(masks, m_header + 1, sizeof masks);
        m_redMask = masks[0];
        m_greenMask = masks[1];
        m_blueMask = masks[2];
    } else if (m_header->bitCount == 16) {
        m_redMask = 0x7C00;
        m_greenMask = 0x03E0;
        m_blueMask = 0x001F;
    } else {
        m_redMask = 0xFF0000;
        m_greenMask = 0x00FF00;
        m_blueMask = 0x0000FF;
    }
    m_redBits = std::popcount(m_redMask);
    m_greenBits = std::popcount(m_greenMask);
    m_blueBits = std::popcount(m_blueMask);
}

RgbQuad* CMyImage::ColorTable()
{
    return m_header && m_header->bitCount <= 8 ? reinterpret_cast<RgbQuad*>(m_header + 1) : nullptr;
}

int CMyImage::ColorCount() const
{
    return m_header ? int(DibColorCount(*m_header)) : 0;
}

const uint8_t* CMyImage::PixelRow(int x, int y) const
{
    // Bitmaps with masks in the header are turned away too, so GetPixel and SetPixel work with the
    // default masks set by UpdateMasks.
    if (!m_header || m_header->compression != kDibRgb || x < 0 || x >= m_header->width || y < 0)
        return nullptr;
    const int64_t rows = DibRowCount(*m_header);
    if (y >= rows)
        return nullptr;
    // With 10 rows and a positive height, picture row 0 is memory row 9.
    const int64_t memoryRow = m_header->height < 0 ? y : rows - 1 - y;
    return m_bits + memoryRow * DibRowBytes(m_header->width, m_header->bitCount);
}

int CMyImage::GetIndex(int x, int y) const
{
    const uint8_t* row = PixelRow(x, y);
    if (!row)
        return -1;
    switch (m_header->bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 8:
        return row[x];
    default:
        return -1;
    }
}

bool CMyImage::SetIndex(int x, int y, int index)
{
    uint8_t* row = const_cast<uint8_t*>(PixelRow(x, y));
    if (!row)
        return false;
    switch (m_header->bitCount) {
    case 1: {
        const uint8_t bit = uint8_t(0x80 >> (x % 8));
        row[x / 8] = (index & 1) ? row[x / 8] | bit : row[x / 8] & ~bit;
        return true;
    }
    case 4: {
        uint8_t& byte = row[x / 2];
        // Only the pixel's own half of the byte changes; an index over 15 loses its higher bits,
        // so 17 is stored as 1.
        byte = x % 2 == 0 ? uint8_t((byte & 0x0F) | ((index & 0x0F) << 4)) : uint8_t((byte & 0xF0) | (index & 0x0F));
        return true;
    }
    case 8:
        row[x] = uint8_t(index);
        return true;
    default:
        return false;
    }
}

int CMyImage::GetPixel(int x, int y) const
{
    const uint8_t* row = PixelRow(x, y);
    if (!row)
        return -1;
    uint32_t word = 0;
    switch (m_header->bitCount) {
    case 1: case 4: case 8: {
        // An index past a short colour table reads as black rather than past the table.
        const int index = GetIndex(x, y);
        if (index >= ColorCount())
            return 0;
        RgbQuad entry;
        std::memcpy(&entry, reinterpret_cast<const uint8_t*>(m_header + 1) + 4 * index, sizeof entry);
        return entry.blue << 16 | entry.green << 8 | entry.red;
    }
    case 24:
        return row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
    case 16: {
        uint16_t half;
        std::memcpy(&half, row + 2 * x, sizeof half);
        word = half;
        break;
    }
    case 32:
        std::memcpy(&word, row + 4 * x, sizeof word);
        break;
    default:
        return -1;
    }
    // Blue sits lowest, with green and red above it, so each shift is the sum of the bit counts
    // below. A 16-bit word 0x7C00 has its red shifted down by 10 to 31 and widened to 248, giving
    // 0x0000F8.
    const uint32_t blue = Widen(word & m_blueMask, m_blueBits) & 0xFF;
    const uint32_t green = Widen((word & m_greenMask) >> m_blueBits, m_greenBits) & 0xFF;
    const uint32_t red = Widen((word & m_redMask) >> (m_blueBits + m_greenBits), m_redBits) & 0xFF;
    return int(blue << 16 | green << 8 | red);
}

bool CMyImage::SetPixel(int x, int y, uint32_t color)
{
    uint8_t* row = const_cast<uint8_t*>(PixelRow(x, y));
    if (!row)
        return false;
    const uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    const int bits = m_header->bitCount;
    if (bits == 24) {
        row[3 * x] = uint8_t(blue);
        row[3 * x + 1] = uint8_t(green);
        row[3 * x + 2] = uint8_t(red);
        return true;
    }
    if (bits != 16 && bits != 32)
        return false;
    // The reverse of GetPixel: pure red 0x0000FF at 16 bits narrows to 31 and moves up by 10,
    // making 0x7C00, and reads back as 0x0000F8. At 32 bits the top byte is written as zero.
    const uint32_t word = Narrow(blue, m_blueBits) | Narrow(green, m_greenBits) << m_blueBits
                          | Narrow(red, m_redBits) << (m_blueBits + m_greenBits);
    if (bits == 16) {
        const uint16_t half = uint16_t(word);
        std::memcpy(row + 2 * x, &half, sizeof half);
    } else {
        std::memcpy(row + 4 * x, &word, sizeof word);
    }
    return true;
}

bool CMyImage::IsGrayPalette() const
{
    // A full table of 256 entries is required, which also keeps the loop below inside the table.
    if (!m_header || m_header->bitCount != 8 || ColorCount() != 256)
        return false;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(m_header + 1);
    for (int i = 0; i < 256; ++i)
        if (table[4 * i] != i || table[4 * i + 1] != i || table[4 * i + 2] != i)
            return false;
    return true;
}
