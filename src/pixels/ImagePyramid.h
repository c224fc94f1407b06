#pragma once
#include "pixels/DibFormat.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

// Reduced copies of one picture, each half the size of the one before (rounded up), made
// on first use and kept until the picture changes. A view draws a reduced picture from the
// nearest level at least as large as what it shows: as sharp as a reduction of the whole
// picture, without resampling the whole picture at every zoom.
class QPainter;

class ImagePyramid {
public:
    // A level whose longer side is this or less is not halved again.
    static constexpr int kSmallestSide = 64;

    // A new picture, as its rows lie in memory (the bottom row first when bottomUp). The rows
    // are read in place: they must stay as they are until the next Reset or Clear. key names
    // the picture for the caller (an image's serial).
    void Reset(uint64_t key, QImage rows, bool bottomUp);
    void Clear() { Reset(0, QImage(), false); }
    // The same for a packed bitmap's rows, read in place where Qt can address them, else an
    // upright copy converted once.
    void ResetFromDib(uint64_t key, const BitmapInfoHeader* header, const uint8_t* bits);
    uint64_t Key() const { return m_key; }
    const QImage& Rows() const { return m_rows; }
    bool BottomUp() const { return m_bottomUp; }

    // Level 0 is the picture itself.
    int LevelCount() const { return int(m_sizes.size()); }
    QSize LevelSize(int level) const { return m_sizes[size_t(level)]; }
    // The picture's size on screen at a zoom: rounded, at least one pixel each way.
    QSize ShownSize(double zoom) const;
    // The smallest level at least as large as the picture shown at zoom: 0 from 100 % up,
    // the smallest level for zooms below what it covers.
    int LevelFor(double zoom) const;

    // Draws the picture reduced to its size at zoom (below 1) with its top-left pixel at topLeft
    // in device pixels: the level of LevelFor, smoothly resampled unless it is just that size.
    void DrawShown(QPainter& painter, double zoom, QPoint topLeft);

    // Draws the picture at natural size under the painter's transform, with its top-left
    // pixel at topLeft: bottom-up rows are turned over only where the device shows them, a
    // piece the size of the screen at most rather than a copy of the whole picture.
    void DrawNatural(QPainter& painter, QPoint topLeft);

    // A level from 1 down, upright, made on first use; null without a picture or memory.
    const QImage& Reduced(int level);
    // The picture upright: the rows themselves, or for bottom-up rows a copy made on first use.
    const QImage& Upright();

private:
    uint64_t m_key = 0;
    QImage m_rows;
    bool m_bottomUp = false;
    QImage m_upright;
    std::vector<QSize> m_sizes;
    std::vector<QImage> m_levels; // by level; index 0 stays null
};
