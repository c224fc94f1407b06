#pragma once
// A little-endian TIFF image file directory: what TIFF files and EXIF blocks are made of.
#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

struct DibPixels;

void AppendLittle16(QByteArray& out, uint16_t value);
void AppendLittle32(QByteArray& out, uint32_t value);

// The directory and the values too long for its entries. The values go first, at the
// offset given, so that their offsets are known as the entries are added; the directory
// follows them, at Offset(). Entries may be added in any order: readers get them sorted.
class TiffDirectory {
public:
    explicit TiffDirectory(uint32_t valuesOffset) : m_valuesOffset(valuesOffset) {}

    void AddShorts(uint16_t tag, const std::vector<uint16_t>& values);
    void AddShort(uint16_t tag, uint16_t value) { AddShorts(tag, {value}); }
    void AddLongs(uint16_t tag, const std::vector<uint32_t>& values);
    void AddLong(uint16_t tag, uint32_t value) { AddLongs(tag, {value}); }
    void AddRational(uint16_t tag, uint32_t numerator, uint32_t denominator);
    // Text of printable ASCII characters, ended by the NUL the count includes.
    void AddAscii(uint16_t tag, const QByteArray& text);
    void AddUndefined(uint16_t tag, const QByteArray& bytes);
    // Bytes among the values that no entry of this directory points to (a directory of its
    // own made at Offset()); returns where they start.
    uint32_t AddBlock(const QByteArray& bytes);

    uint32_t Offset() const { return m_valuesOffset + uint32_t(m_values.size()); }

    // The values, then the directory, which Offset() locates; always an even size.
    QByteArray Bytes() const;

private:
    void Add(uint16_t tag, uint16_t type, uint32_t count, const QByteArray& values);

    uint32_t m_valuesOffset;
    QByteArray m_values;
    std::vector<std::pair<uint16_t, QByteArray>> m_entries; // tag, its 12 bytes
};

// The resolution the pixels announce (X and Y resolution, their unit): per centimetre,
// exactly, for a measuring scale's, otherwise in whole dots per inch.
void AddResolution(TiffDirectory& directory, const DibPixels& pixels);
