#pragma once
#include <QCursor>
#include <QIcon>
#include <cstdint>

// Pictures the program draws itself instead of shipping image files.

// A magnifying glass with a plus sign; the hot spot is the centre of the lens.
QCursor MakeZoomCursor();

// A 16 x 16 dot in the given colour reference (0x00BBGGRR), as the counter groups show.
QIcon MakeCounterIcon(uint32_t colorRef);
