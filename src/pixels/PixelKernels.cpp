#include "pixels/PixelKernels.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#ifdef ZELVIO_AVX2_LINE
#include <immintrin.h>
#endif
#include <vector>

#ifdef ZELVIO_AVX2_LINE
namespace {
[[gnu::target("avx")]] void ZeroUpperHalves()
{
    _mm256_zeroupper();
}
} // namespace
#endif

void ClearUpperVectorState()
{
#ifdef ZELVIO_AVX2_LINE
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        ZeroUpperHalves();
#endif
}

void ParallelRows(int rows, const std::function<void(int, int)>& work)
{
    if (rows <= 0)
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    // Bands of at least 16 rows, a few per core so that an unequal core still finishes together.
    const int bands = std::clamp(rows / 16, 1, threads * 4);
    if (bands == 1 || threads == 1) {
        work(0, rows);
        return;
    }
    // The calling thread takes bands too, beside threads − 1 helpers from the pool: no core
    // waits for a sleeping thread to start, and a caller that is itself a pool thread (or
    // finds the pool busy) does the whole picture alone rather than waiting for a free one.
    std::atomic<int> next{0};
    const auto takeBands = [&] {
        for (int band = next++; band < bands; band = next++)
            work(int(int64_t(rows) * band / bands), int(int64_t(rows) * (band + 1) / bands));
    };
    QSemaphore finished;
    // The helpers stay ours to delete: were the pool to delete one as it ends, another task
    // could be given its memory at once and be taken back below in its place.
    std::vector<std::unique_ptr<QRunnable>> helpers;
    for (int i = 1; i < threads; ++i) {
        helpers.emplace_back(QRunnable::create([&] {
            takeBands();
            finished.release(); // the last the helper does
        }));
        helpers.back()->setAutoDelete(false);
        pool->start(helpers.back().get());
    }
    takeBands();
    // A helper still queued is taken back; one that started is waited for.
    int started = 0;
    for (const std::unique_ptr<QRunnable>& helper : helpers)
        started += pool->tryTake(helper.get()) ? 0 : 1;
    finished.acquire(started);
}

namespace {

constexpr uint32_t kLanes = 0x00FF00FF; // two 8-bit channels of a pixel in 16-bit lanes

// Adds a row's pixels to the column sums, two channels per word: blue and red in one,
// green and the unused fourth in the other.
ZELVIO_VECTOR_CLONES
void AddRow(const uint32_t* row, uint32_t* blueRed, uint32_t* green, int width)
{
    for (int x = 0; x < width; ++x) {
        blueRed[x] += row[x] & kLanes;
        green[x] += (row[x] >> 8) & kLanes;
    }
}

} // namespace

void ReducePixels(const PixelPlane& source, const PixelPlane& target, int shift, bool flipRows)
{
    const int width = source.width, rows = source.rows, block = 1 << shift;
    ParallelRows(target.rows, [&](int first, int end) {
        std::vector<uint32_t> blueRed(static_cast<size_t>(width)), green(static_cast<size_t>(width));
        for (int y = first; y < end; ++y) {
            std::fill(blueRed.begin(), blueRed.end(), 0);
            std::fill(green.begin(), green.end(), 0);
            const int top = y << shift, bottom = std::min(top + block, rows);
            for (int row = top; row < bottom; ++row)
                AddRow(reinterpret_cast<const uint32_t*>(source.Row(flipRows ? rows - 1 - row : row)), blueRed.data(),
                       green.data(), width);
            auto* out = reinterpret_cast<uint32_t*>(target.Row(y));
            // Whole blocks divide by a power of two, both lanes at once; edge blocks divide
            // each channel by the pixels they have.
            const bool wholeRows = bottom - top == block;
            const int wholeBlocks = wholeRows ? width >> shift : 0;
            const uint32_t half = uint32_t(1) << (2 * shift - 1);
            for (int x = 0; x < wholeBlocks; ++x) {
                uint32_t sumBlueRed = 0, sumGreen = 0;
                for (int column = x << shift; column < (x + 1) << shift; ++column) {
                    sumBlueRed += blueRed[size_t(column)];
                    sumGreen += green[size_t(column)];
                }
                out[x] = 0xFF000000u | (((sumBlueRed + half * 0x00010001) >> (2 * shift)) & kLanes)
                         | (((sumGreen + half) >> (2 * shift)) & 0xFF) << 8;
            }
            for (int x = wholeBlocks; x < target.width; ++x) {
                const int left = x << shift, right = std::min(left + block, width);
                uint32_t sumBlueRed = 0, sumGreen = 0;
                for (int column = left; column < right; ++column) {
                    sumBlueRed += blueRed[size_t(column)];
                    sumGreen += green[size_t(column)];
                }
                const uint32_t count = uint32_t((right - left) * (bottom - top));
                const uint32_t blue = ((sumBlueRed & 0xFFFF) + count / 2) / count;
                const uint32_t red = ((sumBlueRed >> 16) + count / 2) / count;
                const uint32_t greenMean = ((sumGreen & 0xFFFF) + count / 2) / count;
                out[x] = 0xFF000000u | red << 16 | greenMean << 8 | blue;
            }
        }
    });
}

void ApplyByteTable(const PixelPlane& source, const PixelPlane& target, const uint8_t table[256], int mappedChannels)
{
    ParallelRows(source.rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uint8_t* in = source.Row(y);
            uint8_t* out = target.Row(y);
            if (mappedChannels >= source.channels) {
                for (int i = 0; i < source.RowBytes(); ++i)
                    out[i] = table[in[i]];
                continue;
            }
            for (int i = 0; i < source.RowBytes(); ++i)
                out[i] = i % source.channels < mappedChannels ? table[in[i]] : in[i];
        }
    });
}

namespace {

inline uint8_t LinearByte(uint8_t value, float slope, float offset)
{
    return uint8_t(std::clamp(int(float(value) * slope + offset), 0, 255));
}

ZELVIO_VECTOR_CLONES
void LinearBytes(const uint8_t* in, uint8_t* out, int count, float slope, float offset, bool keepFourth)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t mapped = LinearByte(in[i], slope, offset);
        out[i] = keepFourth && (i & 3) == 3 ? in[i] : mapped;
    }
}

#ifdef ZELVIO_AVX2_LINE
// The same line 32 bytes at a time, written out: the saturating packs do the clamp, which
// the compiler spends a minimum, a maximum, a mask and a permutation on per 8 bytes.
// Products and sums in the same single precision, so every byte equals LinearByte's.
[[gnu::target("avx2")]] void LinearBytesAvx2(const uint8_t* in, uint8_t* out, int count, float slope, float offset)
{
    const __m256 a = _mm256_set1_ps(slope), b = _mm256_set1_ps(offset);
    // After the two packs the 4-byte groups lie as 0, 2, 4, 6 | 1, 3, 5, 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i q[4];
        for (int j = 0; j < 4; ++j) {
            const __m256i wide = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + 8 * j)));
            q[j] = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(wide), a), b));
        }
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(bytes, order));
    }
    for (; i < count; ++i)
        out[i] = LinearByte(in[i], slope, offset);
}
#endif

} // namespace

void ApplyLinearByteTable(const PixelPlane& source, const PixelPlane& target, const uint8_t table[256],
                          int mappedChannels, float slope, float offset)
{
    for (int v = 0; v < 256; ++v)
        if (LinearByte(uint8_t(v), slope, offset) != table[v]) {
            ApplyByteTable(source, target, table, mappedChannels);
            return;
        }
    if (mappedChannels < source.channels && source.channels != 4) {
        ApplyByteTable(source, target, table, mappedChannels);
        return;
    }
    const bool keepFourth = mappedChannels < source.channels;
#ifdef ZELVIO_AVX2_LINE
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && !keepFourth) {
        ParallelRows(source.rows, [&](int first, int end) {
            for (int y = first; y < end; ++y)
                LinearBytesAvx2(source.Row(y), target.Row(y), source.RowBytes(), slope, offset);
        });
        return;
    }
#endif
    ParallelRows(source.rows, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            LinearBytes(source.Row(y), target.Row(y), source.RowBytes(), slope, offset, keepFourth);
    });
}

namespace {

// ⌊√(gx4² + gy4²) ÷ 4⌋ clamped, for gradients still four times too large.
inline uint8_t Magnitude(int32_t gx4, int32_t gy4)
{
    const int32_t square = gx4 * gx4 + gy4 * gy4;
    int32_t root = int32_t(std::sqrt(float(square)));
    root -= root * root > square;
    return uint8_t(std::min(root >> 2, 255));
}

// Byte i of a row whose every neighbour exists, `channels` bytes from one pixel to the next.
inline uint8_t EdgeByte(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int channels, int i)
{
    const int32_t left = up[i - channels] + 2 * mid[i - channels] + down[i - channels];
    const int32_t right = up[i + channels] + 2 * mid[i + channels] + down[i + channels];
    const int32_t top = up[i - channels] + 2 * up[i] + up[i + channels];
    const int32_t bottom = down[i - channels] + 2 * down[i] + down[i + channels];
    return Magnitude(right - left, bottom - top);
}

// Interior bytes of one row: every neighbour exists.
ZELVIO_VECTOR_CLONES
void EdgeRowInterior(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down, int channels, int count)
{
    for (int i = channels; i < count - channels; ++i)
        out[i] = EdgeByte(up, mid, down, channels, i);
}

#ifdef ZELVIO_AVX2_LINE
[[gnu::target("avx2")]] inline __m256i Widened(const uint8_t* bytes)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// ⌊√s⌋ of eight sums of squares, what Magnitude takes before its ÷ 4, without its
// correction: s is a whole number of at most 2 × 1020², exact in a float, and a root just
// short of a whole number k (≤ 1443) stays at least 1 ÷ (2k) below it, more than half a
// unit in the float's last place there, so the rounded root never reaches k.
[[gnu::target("avx2")]] inline __m256i Roots(__m256i squares)
{
    return _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(squares)));
}

// Sixteen interior bytes from byte i, in 16-bit lanes: the gradients in 16 bits, their
// squares summed in pairs by one multiply-add (gx and gy interleaved), the roots ÷ 4 packed
// back in the bytes' order (the interleave and the pack undo each other within a lane).
[[gnu::target("avx2")]] inline __m256i EdgeSixteen(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                                   int channels, int i)
{
    const __m256i upLeft = Widened(up + i - channels), upRight = Widened(up + i + channels);
    const __m256i downLeft = Widened(down + i - channels), downRight = Widened(down + i + channels);
    const __m256i midDiff = _mm256_sub_epi16(Widened(mid + i + channels), Widened(mid + i - channels));
    const __m256i centreDiff = _mm256_sub_epi16(Widened(down + i), Widened(up + i));
    const __m256i gx = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_sub_epi16(upRight, upLeft), _mm256_sub_epi16(downRight, downLeft)),
        _mm256_add_epi16(midDiff, midDiff));
    const __m256i gy = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_sub_epi16(downLeft, upLeft), _mm256_sub_epi16(downRight, upRight)),
        _mm256_add_epi16(centreDiff, centreDiff));
    const __m256i low = _mm256_unpacklo_epi16(gx, gy), high = _mm256_unpackhi_epi16(gx, gy);
    const __m256i roots = _mm256_packs_epi32(Roots(_mm256_madd_epi16(low, low)), Roots(_mm256_madd_epi16(high, high)));
    return _mm256_srli_epi16(roots, 2);
}

// EdgeRowInterior 32 bytes at a time, every byte equal to it; the unsigned pack clamps to 255.
[[gnu::target("avx2")]] void EdgeRowInteriorAvx2(uint8_t* out, const uint8_t* up, const uint8_t* mid,
                                                 const uint8_t* down, int channels, int count)
{
    int i = channels;
    for (; i + 32 + channels <= count; i += 32) {
        const __m256i bytes = _mm256_packus_epi16(EdgeSixteen(up, mid, down, channels, i),
                                                  EdgeSixteen(up, mid, down, channels, i + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(bytes, 0xD8));
    }
    for (; i < count - channels; ++i)
        out[i] = EdgeByte(up, mid, down, channels, i);
}
#endif

// One pixel where a neighbour may lie outside: it counts as the centre.
void EdgePixel(const PixelPlane& source, uint8_t* out, int x, int y)
{
    const int channels = source.channels;
    for (int c = 0; c < channels; ++c) {
        const int centre = source.Row(y)[x * channels + c];
        int v[3][3];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                v[dy + 1][dx + 1] = nx < 0 || ny < 0 || nx >= source.width || ny >= source.rows
                                        ? centre
                                        : source.Row(ny)[nx * channels + c];
            }
        const int32_t gx4 = (v[0][2] + 2 * v[1][2] + v[2][2]) - (v[0][0] + 2 * v[1][0] + v[2][0]);
        const int32_t gy4 = (v[2][0] + 2 * v[2][1] + v[2][2]) - (v[0][0] + 2 * v[0][1] + v[0][2]);
        out[x * channels + c] = Magnitude(gx4, gy4);
    }
}

// The edge magnitudes of one row; on the border a missing neighbour counts as the pixel
// itself (EdgePixel), so the picture's edges show no false outline.
void EdgeRow(const PixelPlane& source, uint8_t* out, int y)
{
    if (y > 0 && y + 1 < source.rows && source.width > 2) {
#ifdef ZELVIO_AVX2_LINE
        static const bool avx2 = __builtin_cpu_supports("avx2");
        (avx2 ? EdgeRowInteriorAvx2 : EdgeRowInterior)(out, source.Row(y - 1), source.Row(y), source.Row(y + 1),
                                                       source.channels, source.RowBytes());
#else
        EdgeRowInterior(out, source.Row(y - 1), source.Row(y), source.Row(y + 1), source.channels, source.RowBytes());
#endif
        EdgePixel(source, out, 0, y);
        EdgePixel(source, out, source.width - 1, y);
    } else {
        for (int x = 0; x < source.width; ++x)
            EdgePixel(source, out, x, y);
    }
}

} // namespace

void EdgeMagnitude(const PixelPlane& source, const PixelPlane& target)
{
    const int channels = source.channels;
    ParallelRows(source.rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint8_t* out = target.Row(y);
            EdgeRow(source, out, y);
            if (channels == 4)
                for (int x = 0; x < source.width; ++x)
                    out[4 * x + 3] = 0;
        }
    });
}

void InvertChannels(const PixelPlane& plane)
{
    ParallelRows(plane.rows, [&](int first, int end) {
        // In a local: read through the plane, the count could be changed by the byte stores,
        // and the loop would not vectorise.
        const int bytes = plane.RowBytes();
        for (int y = first; y < end; ++y) {
            uint8_t* row = plane.Row(y);
            for (int i = 0; i < bytes; ++i)
                row[i] = uint8_t(255 - row[i]);
            if (plane.channels == 4)
                for (int x = 0; x < plane.width; ++x)
                    row[4 * x + 3] = 0;
        }
    });
}

namespace {

// The sketch's grey per level: each channel's product with its weight in double, summed
// green, red, blue in that order and truncated. The order stays fixed: another one can
// round a level differently.
struct LumaTables {
    double red[256], green[256], blue[256];
    uint8_t grey[256]; // of a grey level repeated in the three channels

    LumaTables()
    {
        for (int v = 0; v < 256; ++v) {
            red[v] = v * 0.299;
            green[v] = v * 0.587;
            blue[v] = v * 0.114;
            grey[v] = uint8_t(std::clamp(int(green[v] + red[v] + blue[v]), 0, 255));
        }
    }
    uint8_t Of(const uint8_t* bgr) const
    {
        return uint8_t(std::clamp(int(green[bgr[1]] + red[bgr[2]] + blue[bgr[0]]), 0, 255));
    }
};

} // namespace

void SketchToGrey(const PixelPlane& source, const PixelPlane& target, bool flipRows)
{
    static const LumaTables luma;
    const int channels = source.channels;
    ParallelRows(source.rows, [&](int first, int end) {
        std::vector<uint8_t> edges(source.RowBytes());
        for (int y = first; y < end; ++y) {
            EdgeRow(source, edges.data(), y);
            uint8_t* out = target.Row(flipRows ? source.rows - 1 - y : y);
            if (channels == 1) {
                for (int x = 0; x < source.width; ++x)
                    out[x] = luma.grey[255 - edges[x]];
                continue;
            }
            for (int x = 0; x < source.width; ++x) {
                const uint8_t* e = edges.data() + x * channels;
                const uint8_t inverted[3] = {uint8_t(255 - e[0]), uint8_t(255 - e[1]), uint8_t(255 - e[2])};
                out[x] = luma.Of(inverted);
            }
        }
    });
}

void LumaTruncated(const PixelPlane& source, const PixelPlane& target, bool flipRows)
{
    static const LumaTables luma;
    const double* red = luma.red;
    const double* green = luma.green;
    const double* blue = luma.blue;
    const uint8_t* grey = luma.grey;
    const int channels = source.channels;
    ParallelRows(source.rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uint8_t* in = source.Row(y);
            uint8_t* out = target.Row(flipRows ? source.rows - 1 - y : y);
            if (channels == 1) {
                for (int x = 0; x < source.width; ++x)
                    out[x] = grey[in[x]];
                continue;
            }
            for (int x = 0; x < source.width; ++x) {
                const uint8_t* p = in + x * channels;
                out[x] = uint8_t(std::clamp(int(green[p[1]] + red[p[2]] + blue[p[0]]), 0, 255));
            }
        }
    });
}
