/*
 * Holds the process-wide resources and converts lengths with them; until the DPI factors are set,
 * both scaling functions return 0.
 */
#include "app/SharedResources.h"

#include "app/NumberFormat.h"

QString g_programDir;
double g_dpiScaleX = 0.0;
double g_dpiScaleY = 0.0;
QFont g_messageFont;
QFont g_largeMessageFont;
std::array<QCursor, kCursorCount> g_cursors;

int DpiScaleX(int n)
{
    return RoundHalfAway(n * g_dpiScaleX);
}

int DpiScaleY(int n)
{
    return RoundHalfAway(n * g_dpiScaleY);
}

int LargeFontHeight(int height)
{
    return RoundHalfAway(height * 11.0 / 9.0);
}
