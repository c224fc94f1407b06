#pragma once
#include "shapes/CShape.h"

#include <QRect>
#include <memory>
#include <vector>

// A fixed pseudo-random sequence, so every run draws the same page.
struct Sequence {
    uint32_t state = 12345;
    int Next(int limit)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(limit));
    }
};

// The shapes of a busily annotated picture, of every kind, spread over area: freehand
// strokes, outlined areas with their measurement, rectangles, ellipses, arrows, rulers,
// text boxes and counters.
std::vector<std::unique_ptr<CShape>> MakeShapeMix(int count, QRect area);
