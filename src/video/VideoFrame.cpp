#include "video/VideoFrame.h"

#include "pixels/PixelKernels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The conversion in 16.16 fixed point: R = Y + V·rv, G = Y + U·gu + V·gv, B = Y + U·bu,
// with Y and the chroma moved to their centre and range first.
struct Coefficients {
    int yOffset, yScale, rv, gu, gv, bu;
};

Coefficients MakeCoefficients(double kr, double kb, bool fullRange)
{
    const double kg = 1.0 - kr - kb;
    const double cScale = (fullRange ? 1.0 : 255.0 / 224.0) * 65536;
    return {fullRange ? 0 : 16,
            int(std::lround((fullRange ? 1.0 : 255.0 / 219.0) * 65536)),
            int(std::lround(2 * (1 - kr) * cScale)),
            int(std::lround(-2 * (1 - kb) * kb / kg * cScale)),
            int(std::lround(-2 * (1 - kr) * kr / kg * cScale)),
            int(std::lround(2 * (1 - kb) * cScale))};
}

inline uint32_t Channel(int fixed)
{
    const int v = fixed >> 16;
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Gathered samples of one row to 32-bit pixels: plain arithmetic the compiler vectorises.
ZELVIO_VECTOR_CLONES
void ConvertRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int count, Coefficients k)
{
    for (int i = 0; i < count; ++i) {
        const int luma = (int(y[i]) - k.yOffset) * k.yScale + (1 << 15);
        const int cb = int(u[i]) - 128, cr = int(v[i]) - 128;
        out[i] = 0xff000000u | Channel(luma + cr * k.rv) << 16 | Channel(luma + cb * k.gu + cr * k.gv) << 8
                 | Channel(luma + cb * k.bu);
    }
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
    if (!m_planes) {
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), m_picture, source);
        return out;
    }

    const std::vector<int> xs = NearestIndexes(source.x(), source.width(), size.width(), frameSize.width());
    const std::vector<int> ys = NearestIndexes(source.y(), source.height(), size.height(), frameSize.height());
    const int width = size.width();
    const Yuv420& p = *m_planes;
    const Coefficients k = MakeCoefficients(p.kr, p.kb, p.fullRange);
    std::vector<int> chromaXs(xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        chromaXs[i] = xs[i] >> 1;
    std::vector<uint8_t> samples(size_t(width) * 3);
    uint8_t* lumas = samples.data();
    uint8_t* cbs = lumas + width;
    uint8_t* crs = cbs + width;
    for (int j = 0; j < size.height(); ++j) {
        const int sy = ys[size_t(j)];
        const uint8_t* yRow = p.y + qsizetype(sy) * p.yStride;
        const uint8_t* uRow = p.u + qsizetype(sy >> 1) * p.uStride;
        const uint8_t* vRow = p.v + qsizetype(sy >> 1) * p.vStride;
        for (int i = 0; i < width; ++i) {
            lumas[i] = yRow[xs[size_t(i)]];
            cbs[i] = uRow[chromaXs[size_t(i)]];
            crs[i] = vRow[chromaXs[size_t(i)]];
        }
        ConvertRow(lumas, cbs, crs, reinterpret_cast<uint32_t*>(out.scanLine(j)), width, k);
    }
    return out;
}
