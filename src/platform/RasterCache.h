#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Shapes' outlines and fills as they were last drawn on a screen, each kept as premultiplied
// pixels and found again by everything those pixels depend on (what was drawn, its corners,
// pen and colour, the transform, the device rectangle, anti-aliasing), all but the whole
// pixels of the translation: a shape that moved or changed colour, or a new zoom, simply
// misses, while scrolling finds what stays on the device. Whoever paints repeatedly
// owns one, hands it to Graphics and calls EndPaint after each paint.
class RasterCache {
public:
    struct Key {
        int what = 0; // the Graphics call
        std::vector<QPoint> points;
        uint32_t argb = 0;
        float width = 0, dashOn = 0, dashOff = 0; // the pen; zero for a fill
        QTransform transform; // less the whole pixels of its translation
        QRect area;           // the device pixels it may reach, less those too
        bool antialias = true;
        bool operator==(const Key&) const = default;
    };
    struct Raster {
        QImage image;
        QPoint at; // its place on the device, less the whole pixels of the translation
    };

    // The pixels kept for key, or null.
    const Raster* Find(const Key& key);
    // Keeps raster for key unless the cache is full.
    void Keep(Key&& key, const Raster& raster);
    // Drops what the paint that just ended did not draw.
    void EndPaint();

    size_t Size() const { return m_entries.size(); }

private:
    // Every shape of a busy page on a large screen, a few times over.
    static constexpr qsizetype kMaxBytes = qsizetype(64) << 20;
    struct Entry {
        Key key;
        Raster raster;
        bool used = true;
    };
    static size_t Hash(const Key& key);

    std::unordered_multimap<size_t, Entry> m_entries;
    qsizetype m_bytes = 0;
};
