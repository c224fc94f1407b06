/*
 * Checks an image kept as one packed bitmap block: a 40-byte header, then a colour table or masks,
 * then rows padded to multiples of 4 bytes. The tests fill it through Create or through CopyFrom
 * with bytes laid out by hand, then compare what the pixel methods report with the memory behind
 * them. Picture rows count from the top, while memory rows run bottom-up for a positive height and
 * top-down for a negative one. Colours are passed as 0x00BBGGRR and -1 stands for failure. A
 * refused Create or CopyFrom leaves the image empty, even if it held a picture before.
 */
#include "document/CMyImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

BitmapInfoHeader MakeHeader(int width, int height, int bitsPerPixel, uint32_t compression = kDibRgb)
{
    // Fields not set below stay zero. A zero clrUsed means a full table at 1, 4 and 8 bits, so a
    // test wanting a shorter one sets it afterwards.
    BitmapInfoHeader header{};
    header.size = 40;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = uint16_t(bitsPerPixel);
    header.compression = compression;
    return header;
}

// A packed bitmap: the header, then `extra` bytes of table, masks and rows (filled with 0x11).
QByteArray Packed(const BitmapInfoHeader& header, qsizetype extra)
{
    // The tests write tables and masks at offset 40, which relies on the struct being exactly 40
    // bytes.
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(QByteArray(extra, '\x11'));
    return bytes;
}

template <typename T>
T ReadAt(const uint8_t* p)
{
    // Copying the bytes avoids a misaligned or wrongly typed read through the byte pointer.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

TEST(CMyImage, StartsEmptyWithNeutralCorrections)
{
    CMyImage image;
    EXPECT_TRUE(image.IsEmpty());
    // An empty image reports -1, which keeps it apart from a created image of 0 x 0.
    EXPECT_EQ(image.Width(), -1);
    EXPECT_EQ(image.Height(), -1);
    EXPECT_EQ(image.GetPixel(0, 0), -1);
    EXPECT_EQ(image.m_brightness, 0);
    EXPECT_EQ(image.m_contrast, 0);
    EXPECT_EQ(image.m_blurRadius, 0.0f);
    EXPECT_EQ(image.m_blurExpandEdge, 0);
    EXPECT_EQ(image.m_sharpenRadius, 10.0f);
    EXPECT_EQ(image.m_sharpenAmount, 0.0f);
    EXPECT_EQ(image.m_grayscale, 0);
    EXPECT_EQ(image.m_sketch, 0);
    EXPECT_EQ(image.m_corrected, 0);
}

TEST(CMyImage, CreateLaysOutHeaderTableAndRows)
{
    // Expected sizes in bytes: packed is the whole block, header is everything before the rows.
    // Three pixels at 24 bits take 9 bytes, padded to 12, so two rows and the header make 64. Nine
    // pixels at 4 bits take 5 bytes, padded to 8, and a height of -3 still means three rows.
    struct Case { int width, height, bits; int64_t packed, header; };
    const Case cases[] = {
        {3, 2, 24, 40 + 2 * 12, 40},
        {3, 2, 8, 40 + 1024 + 2 * 4, 40 + 1024},
        {3, 2, 1, 40 + 8 + 2 * 4, 48},
        {9, -3, 4, 40 + 64 + 3 * 8, 104},   // top-down keeps the sign
        {3, 2, 16, 40 + 2 * 8, 40},
        {3, 2, 32, 40 + 2 * 12, 40},
        {0, 0, 24, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        CMyImage image;
        ASSERT_TRUE(image.Create(c.width, c.height, c.bits));
        const BitmapInfoHeader* h = image.Header();
        EXPECT_EQ(image.PackedBytes(), c.packed);
        EXPECT_EQ(CMyImage::PackedSize(h), c.packed);
        EXPECT_EQ(CMyImage::HeaderSize(h), c.header);
        EXPECT_EQ(image.Bits(), image.PackedData() + c.header);
        EXPECT_EQ(h->size, 40u);
        EXPECT_EQ(h->width, c.width);
        EXPECT_EQ(h->height, c.height);
        EXPECT_EQ(h->planes, 1);
        EXPECT_EQ(h->bitCount, c.bits);
        EXPECT_EQ(h->compression, kDibRgb);
        // sizeImage covers the rows alone, without the table.
        EXPECT_EQ(int64_t(h->sizeImage), c.packed - c.header);
        // Joining the four fields with OR lets one check prove that all are zero.
        EXPECT_EQ(h->xPelsPerMeter | h->yPelsPerMeter | int32_t(h->clrUsed | h->clrImportant), 0);
        for (int64_t i = c.header; i < c.packed; ++i)
            ASSERT_EQ(image.PackedData()[i], 0) << "byte " << i;
    }
}

TEST(CMyImage, CreateRefusesBadArgumentsAndLeavesImageEmpty)
{
    // INT_MIN is a case of its own because its positive counterpart does not fit in an int, so a
    // plain negation could not give the row count.
    const struct { int width, height, bits; } cases[] = {
        {-1, 2, 24}, {3, 2, 0}, {3, 2, 2}, {3, 2, 64},
        {CMyImage::kMaxDimension + 1, 1, 8}, {1, -(CMyImage::kMaxDimension + 1), 8}, {1, INT_MIN, 8},
        {CMyImage::kMaxDimension, CMyImage::kMaxDimension, 32}, // 1 GiB of rows: past the cap
    };
    for (const auto& c : cases) {
        CMyImage image;
        // Start from a filled image, so that being empty afterwards shows the refused call dropped
        // the old picture.
        ASSERT_TRUE(image.Create(2, 2, 24));
        EXPECT_FALSE(image.Create(c.width, c.height, c.bits)) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(CMyImage, ClearKeepsCorrectionSettings)
{
    CMyImage image;
    ASSERT_TRUE(image.Create(4, 4, 16));
    image.m_contrast = 40;
    image.m_corrected = 1;
    // Clear drops the bitmap and its masks, but the correction fields belong to the image and
    // stay.
    image.Clear();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Bits(), nullptr);
    EXPECT_EQ(image.RedMask() | image.GreenMask() | image.BlueMask(), 0u);
    EXPECT_EQ(image.RedBits() + image.GreenBits() + image.BlueBits(), 0);
    EXPECT_EQ(image.m_contrast, 40);
    EXPECT_EQ(image.m_corrected, 1);
}

TEST(CMyImage, UpdateMasksUsesDefaultsOrStoredMasks)
{
    CMyImage rgb555, rgb888;
    ASSERT_TRUE(rgb555.Create(1, 1, 16));
    // Without stored masks, 16 bits means five bits per colour, with the top bit unused.
    EXPECT_EQ(rgb555.RedMask(), 0x7C00u);
    EXPECT_EQ(rgb555.GreenMask(), 0x03E0u);
    EXPECT_EQ(rgb555.BlueMask(), 0x001Fu);
    EXPECT_EQ(rgb555.GreenBits(), 5);
    ASSERT_TRUE(rgb888.Create(1, 1, 32));
    EXPECT_EQ(rgb888.RedMask(), 0xFF0000u);
    EXPECT_EQ(rgb888.BlueBits(), 8);

    // Bit fields put three 32-bit masks, 12 bytes, between the header and the rows; the single row
    // of two pixels takes 4 more.
    QByteArray bytes = Packed(MakeHeader(2, 1, 16, kDibBitFields), 12 + 4);
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(bytes.data() + 40, masks, sizeof masks);
    CMyImage rgb565;
    ASSERT_TRUE(rgb565.CopyFrom(bytes.constData(), size_t(bytes.size())));
    EXPECT_EQ(rgb565.RedMask(), 0xF800u);
    EXPECT_EQ(rgb565.RedBits(), 5);
    // 0x07E0 has six bits set, so green gets one more than red and blue.
    EXPECT_EQ(rgb565.GreenBits(), 6);
    EXPECT_EQ(rgb565.BlueBits(), 5);
    // Bit-field pixels are kept but not addressable.
    EXPECT_EQ(rgb565.GetPixel(0, 0), -1);
    EXPECT_FALSE(rgb565.SetPixel(0, 0, 0));
}

TEST(CMyImage, ColourPixelsPerDepth)
{
    CMyImage image;
    ASSERT_TRUE(image.Create(3, 2, 16));
    const uint16_t white555 = 0x7FFF;
    std::memcpy(image.Bits(), &white555, 2); // memory row 0 is the bottom picture row
    // Each five-bit value is shifted up by 3 with zeros below: 0x1F becomes 0xF8, so stored white
    // does not read back as 0xFFFFFF.
    EXPECT_EQ(image.GetPixel(0, 1), 0xF8F8F8);
    ASSERT_TRUE(image.SetPixel(2, 0, 0x00FF8040)); // blue FF, green 80, red 40
    // Each channel loses its low three bits: red 0x40 becomes 0x08, green 0x80 becomes 0x10, blue
    // 0xFF becomes 0x1F. The top picture row is the second memory row, 8 bytes in, and the third
    // pixel lies 4 bytes further.
    EXPECT_EQ(ReadAt<uint16_t>(image.Bits() + 8 + 4), uint16_t(0x08 << 10 | 0x10 << 5 | 0x1F));
    EXPECT_EQ(image.GetPixel(2, 0), 0xF88040);

    ASSERT_TRUE(image.Create(3, 2, 32));
    ASSERT_TRUE(image.SetPixel(1, 0, 0xAA123456));
    // The colour has blue 12, green 34 and red 56, while the stored value has red highest, so the
    // outer bytes trade places.
    EXPECT_EQ(ReadAt<uint32_t>(image.Bits() + 12 + 4), 0x00563412u); // top byte cleared
    const uint32_t withAlpha = 0xFF010203;
    std::memcpy(image.Bits(), &withAlpha, 4);
    EXPECT_EQ(image.GetPixel(0, 1), 0x030201); // the fourth byte is not colour

    ASSERT_TRUE(image.Create(3, 2, 24));
    ASSERT_TRUE(image.SetPixel(2, 1, 0x00C0B0A0));
    // Picture row 1 is memory row 0 here, so the offset is only the two pixels before it, 3 bytes
    // each.
    const uint8_t* pixel = image.Bits() + 3 * 2; // bottom row, third pixel
    EXPECT_EQ(pixel[0], 0xC0);
    EXPECT_EQ(pixel[1], 0xB0);
    EXPECT_EQ(pixel[2], 0xA0);
    EXPECT_EQ(image.GetPixel(2, 1), 0xC0B0A0);
}

TEST(CMyImage, RowOrderFollowsTheHeightSign)
{
    for (int height : {2, -2}) {
        CMyImage image;
        ASSERT_TRUE(image.Create(1, height, 24));
        const uint8_t first[3] = {1, 2, 3};   // memory row 0
        const uint8_t second[3] = {4, 5, 6};  // memory row 1
        std::memcpy(image.Bits(), first, 3);
        // One 24-bit pixel takes 3 bytes plus one of padding, so the second memory row starts at
        // offset 4.
        std::memcpy(image.Bits() + 4, second, 3);
        // Bottom-up: picture row 0 is the last memory row.
        EXPECT_EQ(image.GetPixel(0, 0), height > 0 ? 0x040506 : 0x010203) << height;
        EXPECT_EQ(image.GetPixel(0, 1), height > 0 ? 0x010203 : 0x040506) << height;
    }
}

TEST(CMyImage, IndexedPixels)
{
    // 1 bit: pixel x is bit 7 - x % 8; odd indices set the bit.
    CMyImage mono;
    ASSERT_TRUE(mono.Create(10, 1, 1));
    RgbQuad* table = mono.ColorTable();
    ASSERT_NE(table, nullptr);
    // Table entries are stored blue, green, red, and read back as 0x302010.
    table[1] = {0x30, 0x20, 0x10, 0};
    ASSERT_TRUE(mono.SetIndex(0, 0, 3));
    ASSERT_TRUE(mono.SetIndex(9, 0, 1));
    ASSERT_TRUE(mono.SetIndex(8, 0, 1));
    // An even index must clear the bit that the line above has set, leaving only pixel 9 in the
    // second byte: bit 6, or 0x40.
    ASSERT_TRUE(mono.SetIndex(8, 0, 2));
    EXPECT_EQ(mono.Bits()[0], 0x80);
    EXPECT_EQ(mono.Bits()[1], 0x40);
    EXPECT_EQ(mono.GetIndex(9, 0), 1);
    EXPECT_EQ(mono.GetIndex(8, 0), 0);
    EXPECT_EQ(mono.GetPixel(0, 0), 0x302010);
    EXPECT_EQ(mono.GetPixel(1, 0), 0);

    // 4 bits: even x in the high nibble; the index is cut to 4 bits.
    CMyImage nibbles;
    ASSERT_TRUE(nibbles.Create(3, 1, 4));
    ASSERT_TRUE(nibbles.SetIndex(0, 0, 0x1A));
    ASSERT_TRUE(nibbles.SetIndex(1, 0, 5));
    ASSERT_TRUE(nibbles.SetIndex(2, 0, 15));
    // 0x1A is cut to 0xA in the high nibble and 5 goes in the low one. The third pixel starts a
    // new byte, whose low nibble stays 0.
    EXPECT_EQ(nibbles.Bits()[0], 0xA5);
    EXPECT_EQ(nibbles.Bits()[1], 0xF0);
    EXPECT_EQ(nibbles.GetIndex(0, 0), 10);
    EXPECT_EQ(nibbles.GetIndex(1, 0), 5);
    EXPECT_EQ(nibbles.GetIndex(2, 0), 15);

    CMyImage bytes;
    ASSERT_TRUE(bytes.Create(2, 2, 8));
    ASSERT_TRUE(bytes.SetIndex(1, 0, 200));
    EXPECT_EQ(bytes.Bits()[4 + 1], 200); // top picture row = last memory row
    // Writing to the table changes the colour of pixels already stored, as they hold only the
    // index.
    bytes.ColorTable()[200] = {9, 8, 7, 0};
    EXPECT_EQ(bytes.GetPixel(1, 0), 0x090807);
    EXPECT_FALSE(bytes.SetPixel(1, 0, 0)); // colours only at 16, 24 and 32 bits

    CMyImage rgb;
    ASSERT_TRUE(rgb.Create(2, 2, 24));
    // Indices exist only up to 8 bits; the deeper formats refuse them and have no table.
    EXPECT_EQ(rgb.GetIndex(0, 0), -1);
    EXPECT_FALSE(rgb.SetIndex(0, 0, 1));
    EXPECT_EQ(rgb.ColorTable(), nullptr);
}

TEST(CMyImage, PixelsOutsideTheImageFail)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        CMyImage image;
        ASSERT_TRUE(image.Create(5, -3, bits));
        // Valid rows are 0 to 2 although the height is -3. Besides the first positions past each
        // edge, the extremes of int would overflow a careless offset calculation.
        const struct { int x, y; } outside[] = {{5, 0}, {-1, 0}, {0, 3}, {0, -1}, {INT_MAX, 0}, {INT_MIN, INT_MIN}};
        for (const auto& p : outside) {
            SCOPED_TRACE(testing::Message() << bits << " bits at " << p.x << "," << p.y);
            EXPECT_EQ(image.GetPixel(p.x, p.y), -1);
            EXPECT_EQ(image.GetIndex(p.x, p.y), -1);
            EXPECT_FALSE(image.SetPixel(p.x, p.y, 0));
            EXPECT_FALSE(image.SetIndex(p.x, p.y, 0));
        }
        // The last pixel inside is still readable at each depth, so the failures above are due to
        // the position and not to the format.
        EXPECT_NE(image.GetPixel(4, 2), -1);
    }
}

TEST(CMyImage, GrayPalette)
{
    CMyImage image;
    ASSERT_TRUE(image.Create(1, 1, 8));
    for (int i = 0; i < 256; ++i)
        image.ColorTable()[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    EXPECT_TRUE(image.IsGrayPalette());
    // A single channel off by one, 78 instead of 77, is enough to break the ramp.
    image.ColorTable()[77].green = 78;
    EXPECT_FALSE(image.IsGrayPalette());

    // A short table is not the full grey ramp, whatever its entries.
    BitmapInfoHeader header = MakeHeader(1, 1, 8);
    header.clrUsed = 2;
    QByteArray bytes = Packed(header, 8 + 4);
    // The two entries hold 0 and 1 in all channels, just as the full ramp begins; only the table's
    // length rules it out.
    std::memset(bytes.data() + 40, 0, 4);
    std::memset(bytes.data() + 44, 1, 4);
    CMyImage shortTable;
    ASSERT_TRUE(shortTable.CopyFrom(bytes.constData(), size_t(bytes.size())));
    EXPECT_FALSE(shortTable.IsGrayPalette());

    CMyImage rgb;
    ASSERT_TRUE(rgb.Create(1, 1, 24));
    EXPECT_FALSE(rgb.IsGrayPalette());
}

TEST(CMyImage, CopyFromImageIsIndependent)
{
    CMyImage source, copy;
    ASSERT_TRUE(source.Create(4, 3, 24));
    ASSERT_TRUE(source.SetPixel(1, 1, 0x123456));
    source.m_brightness = 20;
    ASSERT_TRUE(copy.CopyFrom(source));
    ASSERT_EQ(copy.PackedBytes(), source.PackedBytes());
    EXPECT_EQ(std::memcmp(copy.PackedData(), source.PackedData(), size_t(source.PackedBytes())), 0);
    // Only the bitmap is copied; the brightness set on the source does not come along.
    EXPECT_EQ(copy.m_brightness, 0);
    ASSERT_TRUE(copy.SetPixel(1, 1, 0));
    EXPECT_EQ(source.GetPixel(1, 1), 0x123456);

    CMyImage empty;
    // Copying an empty image counts as a failure and also drops what the target held.
    EXPECT_FALSE(copy.CopyFrom(empty));
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(CMyImage, CopyFromBytesAcceptsWellFormedBitmaps)
{
    // Trailing bytes after the bitmap are ignored; a short table moves the rows up.
    BitmapInfoHeader header = MakeHeader(2, -2, 8);
    header.clrUsed = 2;
    // Two table entries (8 bytes), two rows of 4 bytes, and 5 bytes too many.
    QByteArray bytes = Packed(header, 8 + 2 * 4 + 5);
    const uint8_t table[8] = {0, 0, 0, 0, 0x33, 0x22, 0x11, 0};
    std::memcpy(bytes.data() + 40, table, sizeof table);
    // The rows start at 40 + 8 = 48, and the negative height makes the first of them the top one.
    bytes[48] = 1; // top-left pixel
    CMyImage image;
    ASSERT_TRUE(image.CopyFrom(bytes.constData(), size_t(bytes.size())));
    EXPECT_EQ(image.PackedBytes(), 40 + 8 + 8);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.GetPixel(0, 0), 0x332211);
    EXPECT_EQ(image.GetPixel(1, 0), 0); // index 0x11 lies past the table: black

    // The mask values are not judged: all three are 0x11111111 from the filler, and the bitmap is
    // accepted.
    const QByteArray exact = Packed(MakeHeader(3, 2, 32, kDibBitFields), 12 + 2 * 12);
    ASSERT_TRUE(image.CopyFrom(exact.constData(), size_t(exact.size())));
    EXPECT_EQ(image.PackedBytes(), exact.size());
}

TEST(CMyImage, CopyFromBytesRefusesMalformedBitmaps)
{
    struct Case { const char* what; BitmapInfoHeader header; qsizetype extra; };
    // The header is taken by value, so each case alters its own copy.
    auto with = [](BitmapInfoHeader h, auto change) { change(h); return h; };
    const int big = CMyImage::kMaxDimension;
    // Where a header field is at fault, the data is often long enough, so that its length cannot
    // be the reason: "two planes" brings the full 4-byte row. The first three cases have sound
    // headers and too few bytes: 23 of 24, 8 of the 12 mask bytes, and only the 4 row bytes with
    // no table.
    const Case cases[] = {
        {"one byte short", MakeHeader(3, 2, 24), 2 * 12 - 1},
        {"masks missing", MakeHeader(4, 1, 16, kDibBitFields), 8},
        {"table missing", MakeHeader(4, 1, 8), 4},
        {"header size 124", with(MakeHeader(1, 1, 24), [](auto& h) { h.size = 124; }), 200},
        {"header size 12", with(MakeHeader(1, 1, 24), [](auto& h) { h.size = 12; }), 200},
        {"two planes", with(MakeHeader(1, 1, 24), [](auto& h) { h.planes = 2; }), 4},
        {"2 bits per pixel", MakeHeader(1, 1, 2), 100},
        {"0 bits per pixel", MakeHeader(1, 1, 0), 100},
        {"run-length compression", MakeHeader(1, 1, 8, 1), 2000},
        {"JPEG compression", MakeHeader(1, 1, 24, 4), 100},
        {"bit fields at 24 bits", MakeHeader(1, 1, 24, kDibBitFields), 100},
        {"table too long", with(MakeHeader(1, 1, 8), [](auto& h) { h.clrUsed = 257; }), 2000},
        {"huge table", with(MakeHeader(1, 1, 4), [](auto& h) { h.clrUsed = 0xFFFFFFFF; }), 2000},
        {"zero width", MakeHeader(0, 1, 24), 100},
        {"negative width", MakeHeader(-4, 1, 24), 100},
        {"zero height", MakeHeader(1, 0, 24), 100},
        {"lowest height", MakeHeader(1, INT_MIN, 24), 100},
        {"width past the limit", MakeHeader(big + 1, 1, 1), 4096},
        {"height past the limit", MakeHeader(1, -(big + 1), 1), 4 * (big + 1)},
        {"rows past the cap", MakeHeader(big, big, 32), 4096},
        {"widest int", MakeHeader(INT_MAX, INT_MAX, 32), 4096},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Packed(c.header, c.extra);
        CMyImage image;
        ASSERT_TRUE(image.Create(1, 1, 24));
        EXPECT_FALSE(image.CopyFrom(bytes.constData(), size_t(bytes.size()))) << c.what;
        EXPECT_TRUE(image.IsEmpty()) << c.what;
    }
    CMyImage image;
    // One byte less than a header, which must be refused before any field is read.
    const QByteArray shortHeader(39, '\0');
    EXPECT_FALSE(image.CopyFrom(shortHeader.constData(), size_t(shortHeader.size())));
    EXPECT_FALSE(image.CopyFrom(nullptr, 100));
}

TEST(CMyImage, PackedSizeSurvivesExtremeHeaders)
{
    BitmapInfoHeader header = MakeHeader(INT_MAX, INT_MIN, 1);
    // The width rounds up to 2^31 bits, or 2^28 bytes a row. With 2^31 rows that makes 2^59, which
    // fits in 64 bits but would overflow any 32-bit step on the way. The 8 bytes are the two-entry
    // table.
    EXPECT_EQ(CMyImage::PackedSize(&header), 40 + 8 + (int64_t(1) << 31) * (int64_t(1) << 28));
    header = MakeHeader(INT_MAX, INT_MIN, 32); // 2^31 rows of 8 GiB: past 64 bits
    EXPECT_EQ(CMyImage::PackedSize(&header), -1);
    header = MakeHeader(-1, 1, 24);
    // A negative width has no size and gives the same -1 as an overflow.
    EXPECT_EQ(CMyImage::PackedSize(&header), -1);
    header = MakeHeader(1, 1, 8);
    header.clrUsed = 0xFFFFFFFF;
    // HeaderSize takes clrUsed as it stands, beyond the 256 entries an 8-bit bitmap can use, so
    // the product needs 64 bits. Refusing such a table is left to CopyFrom.
    EXPECT_EQ(CMyImage::HeaderSize(&header), 40 + 4 * int64_t(0xFFFFFFFF));
}

} // namespace
