#pragma once
#include <QColor>
#include <cstdint>

// Colour references are 0x00BBGGRR: red in the low byte.
inline QColor ColorFromRef(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}
