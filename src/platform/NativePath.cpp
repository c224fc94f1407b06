#include "platform/NativePath.h"

namespace {

constexpr char16_t kRawFirst = 0xDC80, kRawLast = 0xDCFF;

bool IsRaw(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    return unit >= kRawFirst && unit <= kRawLast && (i == 0 || !text[i - 1].isHighSurrogate());
}

// Length of the well-formed UTF-8 character at `i`, 0 when there is none (stray,
// overlong, surrogate or past U+10FFFF).
int Utf8Length(const QByteArray& bytes, qsizetype i)
{
    const auto lead = uchar(bytes[i]);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t value = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto next = uchar(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QByteArray NativePath(const QString& path)
{
    if (!HoldsRawBytes(path))
        return path.toUtf8();
    QByteArray native;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsRaw(path, i))
            continue;
        native += QStringView(path).sliced(start, i - start).toUtf8();
        if (i < path.size())
            native += char(path[i].unicode() - kRawFirst + 0x80);
        start = i + 1;
    }
    return native;
}

QString PathFromNative(const QByteArray& native)
{
    QString path;
    path.reserve(native.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= native.size();) {
        const int length = i < native.size() ? Utf8Length(native, i) : 0;
        if (length > 0) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(native.constData() + start, i - start);
        if (i < native.size())
            path += QChar(char16_t(kRawFirst + uchar(native[i]) - 0x80));
        start = ++i;
    }
    return path;
}

bool HoldsRawBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsRaw(path, i))
            return true;
    return false;
}

QString DisplayName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsRaw(name, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}
