#include "video/VideoFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
// Per-value contributions in 16.16 fixed point, so a pixel costs five table reads and
// three additions: R = Y + V·r, G = Y + U·g + V·g, B = Y + U·b.
struct YuvTables {
    std::array<int, 256> y, rv, gu, gv, bu;
};

YuvTables MakeTables(double kr, double kb, bool fullRange)
{
    YuvTables t;
    const double kg = 1.0 - kr - kb;
    const double yScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double cScale = fullRange ? 1.0 : 255.0 / 224.0;
    const double yOffset = fullRange ? 0.0 : 16.0;
    constexpr double kOne = 65536.0;
    for (int i = 0; i < 256; ++i) {
        const double c = (i - 128) * cScale;
        t.y[size_t(i)] = int(std::lround((i - yOffset) * yScale * kOne)) + (1 << 15);  // rounding folded in
        t.rv[size_t(i)] = int(std::lround(c * 2 * (1 - kr) * kOne));
        t.gv[size_t(i)] = int(std::lround(-c * 2 * (1 - kr) * kr / kg * kOne));
        t.gu[size_t(i)] = int(std::lround(-c * 2 * (1 - kb) * kb / kg * kOne));
        t.bu[size_t(i)] = int(std::lround(c * 2 * (1 - kb) * kOne));
    }
    return t;
}

inline uint32_t Clamp8(int v)
{
    v >>= 16;
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// For each of `count` target pixels, the source pixel whose centre it falls on. Stepped in
// 16.16 fixed point exactly as QPainter's fast scaled drawImage steps, so a frame looks
// the same whether it is shown from YUV or from a converted picture (a centre that falls
// on a boundary between two pixels takes the first).
std::vector<int> NearestIndexes(double start, double length, int count, int limit)
{
    std::vector<int> indexes(size_t(std::max(count, 0)));
    const double step = length / count;
    const qint64 increment = qint64(step * 65536);
    qint64 position = qint64(start * 65536) + qint64(std::ceil(0.5 * step * 65536)) - 1;
    for (int i = 0; i < count; ++i, position += increment)
        indexes[size_t(i)] = std::clamp(int(position >> 16), 0, limit - 1);
    return indexes;
}
}

QImage VideoFrame::ToImage() const
{
    if (!m_planes)
        return m_picture;
    return Sample(QRectF(QPointF(0, 0), QSizeF(m_planes->size)), m_planes->size);
}

QImage VideoFrame::Sample(const QRectF& source, const QSize& size) const
{
    const QSize frameSize = Size();
    if (IsNull() || size.isEmpty() || source.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const std::vector<int> xs = NearestIndexes(source.x(), source.width(), size.width(), frameSize.width());
    const std::vector<int> ys = NearestIndexes(source.y(), source.height(), size.height(), frameSize.height());
    const int width = size.width();

    if (!m_planes) {
        const QImage picture = m_picture.format() == QImage::Format_RGB32 || m_picture.format() == QImage::Format_ARGB32
                                   ? m_picture
                                   : m_picture.convertToFormat(QImage::Format_RGB32);
        for (int j = 0; j < size.height(); ++j) {
            const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(ys[size_t(j)]));
            auto* row = reinterpret_cast<uint32_t*>(out.scanLine(j));
            for (int i = 0; i < width; ++i)
                row[i] = in[xs[size_t(i)]] | 0xff000000u;
        }
        return out;
    }

    const Yuv420& p = *m_planes;
    const YuvTables t = MakeTables(p.kr, p.kb, p.fullRange);
    for (int j = 0; j < size.height(); ++j) {
        const int sy = ys[size_t(j)];
        const uint8_t* yRow = p.y + qsizetype(sy) * p.yStride;
        const uint8_t* uRow = p.u + qsizetype(sy >> 1) * p.uStride;
        const uint8_t* vRow = p.v + qsizetype(sy >> 1) * p.vStride;
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(j));
        for (int i = 0; i < width; ++i) {
            const int sx = xs[size_t(i)];
            const int luma = t.y[yRow[sx]];
            const uint8_t u = uRow[sx >> 1], v = vRow[sx >> 1];
            row[i] = 0xff000000u | Clamp8(luma + t.rv[v]) << 16 | Clamp8(luma + t.gu[u] + t.gv[v]) << 8
                     | Clamp8(luma + t.bu[u]);
        }
    }
    return out;
}
