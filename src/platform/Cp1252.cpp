#include "platform/Cp1252.h"

#include <cstdint>
#include <cstring>

namespace {

// 0x80 to 0x9F; the undefined bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a character outside 0x00-0x7F and 0xA0-0xFF, or 0 when there is none.
unsigned char HighByte(char16_t c)
{
    switch (c) {
    case 0x0081: case 0x008D: case 0x008F: case 0x0090: case 0x009D:
        return static_cast<unsigned char>(c);
    case 0x20AC: return 0x80;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x017D: return 0x8E;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    default: return 0;
    }
}

} // namespace

QString FromCp1252(QByteArrayView bytes)
{
    // Latin-1 is right for every byte but 0x80-0x9F; Qt's widening is vectorised,
    // so patch those few afterwards.
    QString text = QString::fromLatin1(bytes);
    if (text.isEmpty())
        return text;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    char16_t* dst = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
    while (i < size) {
        // Skip eight ASCII bytes at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, src + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = src[i];
        if ((b & 0xE0) == 0x80)
            dst[i] = kHigh[b - 0x80];
        ++i;
    }
    return text;
}

QByteArray ToCp1252Xml(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const char16_t* src = text.utf16();
    const char16_t* end = src + text.size();
    char* dst = bytes.data();
    qsizetype out = 0;
    while (src < end) {
        const char16_t c = *src++;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            dst[out++] = static_cast<char>(c);
            continue;
        }
        if (unsigned char b = HighByte(c)) {
            dst[out++] = static_cast<char>(b);
            continue;
        }
        // A well-formed surrogate pair is one character, hence one reference.
        char32_t codePoint = c;
        if (c >= 0xD800 && c <= 0xDBFF && src < end && *src >= 0xDC00 && *src <= 0xDFFF)
            codePoint = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*src++) - 0xDC00);
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            // A lone surrogate is no character at all, so no reference can name it.
            dst[out++] = '?';
            continue;
        }
        const QByteArray reference = "&#x" + QByteArray::number(uint(codePoint), 16).toUpper() + ';';
        // A reference is longer than the one or two code units it replaces.
        bytes.resize(bytes.size() + reference.size());
        dst = bytes.data();
        std::memcpy(dst + out, reference.constData(), size_t(reference.size()));
        out += reference.size();
    }
    bytes.truncate(out);
    return bytes;
}
