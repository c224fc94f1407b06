#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The colours of the five counter groups, as colour references 0x00BBGGRR:
// red, green, cyan, magenta, yellow.
inline constexpr std::array<uint32_t, 5> kCounterColors = {
    0x0000FFu, 0x00FF00u, 0xFFFF00u, 0xFF00FFu, 0x00FFFFu,
};

// The names the user gave the five groups, in the same order; empty for none.
using CounterGroupNames = std::array<QString, 5>;
