#pragma once
#include <QCursor>
#include <QFont>
#include <QString>
#include <array>

// Process-wide resources that every window shares, set up at start-up.

// Folder of the program file, without trailing separator; Images/ and Help/ lie in it.
extern QString g_programDir;

// The screen's pixels per logical inch divided by 96; 0 when there is no screen.
extern double g_dpiScaleX;
extern double g_dpiScaleY;

// Device-independent pixels to screen pixels, rounded halves away from zero.
int DpiScaleX(int n);
int DpiScaleY(int n);

// The desktop's general font, and the same font 11/9 as high for headings.
extern QFont g_messageFont;
extern QFont g_largeMessageFont;

// A font height enlarged by 11/9, rounded halves away from zero (12 to 15, 11 to 13).
int LargeFontHeight(int height);

// The cursors the image view picks from, by index.
enum CursorIndex {
    kCursorArrow, kCursorCross, kCursorSizeAll, kCursorSizeNESW, kCursorSizeNS,
    kCursorSizeNWSE, kCursorSizeWE, kCursorWait, kCursorZoom, kCursorCount
};
extern std::array<QCursor, kCursorCount> g_cursors;
