#include "pixels/TiffDirectory.h"

#include "pixels/DibPixels.h"

#include <QtEndian>

#include <algorithm>

namespace {

enum FieldType : uint16_t { kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

enum Tag : uint16_t { kXResolution = 282, kYResolution = 283, kResolutionUnit = 296 };

template <typename T>
QByteArray LittleArray(const std::vector<T>& values)
{
    QByteArray bytes(qsizetype(values.size() * sizeof(T)), Qt::Uninitialized);
    qToLittleEndian<T>(values.data(), qsizetype(values.size()), bytes.data());
    return bytes;
}

} // namespace

void AppendLittle16(QByteArray& out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void AppendLittle32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void TiffDirectory::AddShorts(uint16_t tag, const std::vector<uint16_t>& values)
{
    Add(tag, kShort, uint32_t(values.size()), LittleArray(values));
}

void TiffDirectory::AddLongs(uint16_t tag, const std::vector<uint32_t>& values)
{
    Add(tag, kLong, uint32_t(values.size()), LittleArray(values));
}

void TiffDirectory::AddRational(uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    Add(tag, kRational, 1, LittleArray(std::vector<uint32_t>{numerator, denominator}));
}

void TiffDirectory::AddAscii(uint16_t tag, const QByteArray& text)
{
    const QByteArray ended = text + '\0';
    Add(tag, kAscii, uint32_t(ended.size()), ended);
}

void TiffDirectory::AddUndefined(uint16_t tag, const QByteArray& bytes)
{
    Add(tag, kUndefined, uint32_t(bytes.size()), bytes);
}

uint32_t TiffDirectory::AddBlock(const QByteArray& bytes)
{
    const uint32_t at = Offset();
    m_values += bytes;
    if (m_values.size() % 2 != 0)
        m_values.append('\0');
    return at;
}

void TiffDirectory::Add(uint16_t tag, uint16_t type, uint32_t count, const QByteArray& values)
{
    QByteArray entry;
    AppendLittle16(entry, tag);
    AppendLittle16(entry, type);
    AppendLittle32(entry, count);
    if (values.size() <= 4) {
        entry += values.leftJustified(4, '\0');
    } else {
        AppendLittle32(entry, Offset());
        m_values += values;
        if (m_values.size() % 2 != 0)
            m_values.append('\0'); // values start on a word boundary
    }
    m_entries.emplace_back(tag, entry);
}

QByteArray TiffDirectory::Bytes() const
{
    // Readers expect the entries in ascending order of their tags, each tag once.
    std::vector<std::pair<uint16_t, QByteArray>> entries = m_entries;
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Q_ASSERT(std::adjacent_find(entries.begin(), entries.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; })
             == entries.end());
    QByteArray bytes = m_values;
    AppendLittle16(bytes, uint16_t(entries.size()));
    for (const auto& entry : entries)
        bytes += entry.second;
    AppendLittle32(bytes, 0); // no further directory
    return bytes;
}

void AddResolution(TiffDirectory& directory, const DibPixels& pixels)
{
    if (pixels.calibrated) {
        directory.AddRational(kXResolution, uint32_t(pixels.dotsPerMeterX), 100);
        directory.AddRational(kYResolution, uint32_t(pixels.dotsPerMeterY), 100);
    } else {
        directory.AddRational(kXResolution, uint32_t(DotsPerInch(pixels.dotsPerMeterX)), 1);
        directory.AddRational(kYResolution, uint32_t(DotsPerInch(pixels.dotsPerMeterY)), 1);
    }
    directory.AddShort(kResolutionUnit, pixels.calibrated ? 3 : 2); // centimetre or inch
}
