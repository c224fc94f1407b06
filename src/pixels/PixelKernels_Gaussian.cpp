#include "pixels/PixelKernels.h"

#include <algorithm>
#include <cmath>
#ifdef ZELVIO_AVX2_LINE
#include <immintrin.h>
#endif
#include <vector>

// The Gaussian filter in fixed point on 16-bit lanes, as fast image libraries do it: the
// weights in 1/65536, the column pass kept in 1/128 of a level, every product the high half
// of a 16 × 16-bit multiply (truncated). Pixels at the same distance above and below, or left
// and right, are added before their one multiply. The final rounding adds back half a level
// plus the truncations' mean loss, half a step per product, so a flat picture stays flat
// and every level is within a fraction of the exact Gaussian's.

namespace {

struct FixedGaussian {
    std::vector<uint16_t> weights; // taps 0..half, symmetric
    std::vector<uint16_t> lanes;   // each weight 16 times, for the vector path
    int half = 0;
    uint16_t rounding = 0;  // added before the 7-bit shift to whole levels
    int32_t gain = 0;       // of the unsharp mask, in 1/16384; 0 for the blur itself
    bool vectorGain = true; // gain fits the vector path's signed 16 bits

    FixedGaussian(float sigma, float gain)
    {
        half = std::max(1, int(std::ceil(3.0f * sigma)));
        std::vector<double> exact(size_t(half) + 1);
        double total = 0;
        for (int k = 0; k <= half; ++k) {
            exact[size_t(k)] = std::exp(-double(k) * k / (2.0 * sigma * sigma));
            total += k == 0 ? exact[0] : 2 * exact[size_t(k)];
        }
        weights.resize(size_t(half) + 1);
        int32_t sum = 0;
        for (int k = 1; k <= half; ++k) {
            weights[size_t(k)] = uint16_t(std::lround(exact[size_t(k)] / total * 65536));
            sum += 2 * weights[size_t(k)];
        }
        // A filter so narrow that every side tap rounds to 0 keeps 65535 in the middle: the
        // lost 1/65536 is well inside the rounding below.
        weights[0] = uint16_t(std::min(65536 - sum, 65535));
        for (const uint16_t weight : weights)
            lanes.insert(lanes.end(), 16, weight);
        // Column and row passes each truncate half + 1 products.
        rounding = uint16_t(64 + half + 1);
        const long steps = std::lround(double(gain) * 16384);
        // Up to gain 4, so that difference × gain fits 32 bits.
        this->gain = int32_t(std::clamp<long>(steps, 0, 65535));
        vectorGain = steps <= 32767;
    }
};

inline uint16_t HighProduct(uint32_t value, uint16_t weight)
{
    return uint16_t(value * weight >> 16);
}

// The column pass of bytes from..to of one row into `line` (1/128 of a level): rows holds
// the 2 × half + 1 source rows, the centre one at index half.
ZELVIO_VECTOR_CLONES
void ColumnPass(uint16_t* line, const uint8_t* const* rows, const uint16_t* weights, int half, int from, int to)
{
    const uint8_t* centre = rows[half];
    for (int i = from; i < to; ++i)
        line[i] = HighProduct(uint32_t(centre[i]) << 7, weights[0]);
    for (int k = 1; k <= half; ++k) {
        const uint8_t* above = rows[half - k];
        const uint8_t* below = rows[half + k];
        for (int i = from; i < to; ++i)
            line[i] = uint16_t(line[i] + HighProduct((uint32_t(above[i]) + below[i]) << 7, weights[k]));
    }
}

// The row pass over line[from..to) (padded by half pixels each side) into sum.
ZELVIO_VECTOR_CLONES
void RowPass(uint16_t* sum, const uint16_t* line, const uint16_t* weights, int half, int channels, int from, int to)
{
    for (int i = from; i < to; ++i)
        sum[i] = HighProduct(line[i], weights[0]);
    for (int k = 1; k <= half; ++k) {
        const uint16_t* left = line - k * channels;
        const uint16_t* right = line + k * channels;
        for (int i = from; i < to; ++i)
            sum[i] = uint16_t(sum[i] + HighProduct(uint32_t(left[i]) + right[i], weights[k]));
    }
}

inline uint8_t BlurredByte(uint16_t sum, uint16_t rounding)
{
    return uint8_t(std::min((sum + rounding) >> 7, 255));
}

// source + gain × (source − blurred) in 1/128 of a level, the gain product rounded as the
// vector path's 16-bit multiply rounds it.
inline uint8_t SharpenedByte(uint8_t original, uint16_t sum, int32_t bias, int32_t gain)
{
    const int32_t scaled = int32_t(original) << 7;
    const int32_t difference = scaled - (int32_t(sum) + bias);
    const int32_t term = (difference * gain + (1 << 14)) >> 15;
    return uint8_t(std::clamp((scaled + 2 * term + 64) >> 7, 0, 255));
}

ZELVIO_VECTOR_CLONES
void StoreRow(uint8_t* out, const uint8_t* original, const uint16_t* sum, const FixedGaussian& filter, int from, int to)
{
    // Held apart from the filter, which the byte stores could otherwise overwrite.
    const uint16_t rounding = filter.rounding;
    const int32_t bias = filter.rounding - 64, gain = filter.gain;
    if (gain == 0) {
        for (int i = from; i < to; ++i)
            out[i] = BlurredByte(sum[i], rounding);
    } else {
        for (int i = from; i < to; ++i)
            out[i] = SharpenedByte(original[i], sum[i], bias, gain);
    }
}

#ifdef ZELVIO_AVX2_LINE
// The same arithmetic in vector registers of 16 lanes. The passes return how many bytes they
// did; the rest of the row goes through the plain passes.
[[gnu::target("avx2")]] inline __m256i Lanes(const uint16_t* lanes, int k)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 16 * k));
}

// 16 bytes widened to 16-bit lanes.
[[gnu::target("avx2")]] inline __m256i Widened(const uint8_t* bytes)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

[[gnu::target("avx2")]] inline __m256i Loaded(const uint16_t* line)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
}

// 64 bytes per step, four sums in registers, so that each tap's row pointers and weight
// are fetched once for all four.
[[gnu::target("avx2")]] int ColumnPassAvx2(uint16_t* line, const uint8_t* const* rows, const uint16_t* weights, int half,
                                           int count)
{
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        __m256i sum[4];
        const __m256i centreWeight = Lanes(weights, 0);
        for (int j = 0; j < 4; ++j)
            sum[j] = _mm256_mulhi_epu16(_mm256_slli_epi16(Widened(rows[half] + i + 16 * j), 7), centreWeight);
        for (int k = 1; k <= half; ++k) {
            const uint8_t* above = rows[half - k] + i;
            const uint8_t* below = rows[half + k] + i;
            const __m256i weight = Lanes(weights, k);
            for (int j = 0; j < 4; ++j) {
                const __m256i pair = _mm256_add_epi16(Widened(above + 16 * j), Widened(below + 16 * j));
                sum[j] = _mm256_add_epi16(sum[j], _mm256_mulhi_epu16(_mm256_slli_epi16(pair, 7), weight));
            }
        }
        for (int j = 0; j < 4; ++j)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i + 16 * j), sum[j]);
    }
    return i;
}

// Levels up to 255 × 128 fit signed 16 bits; the saturating sums and the final pack clamp.
[[gnu::target("avx2")]] inline __m256i SharpenedAvx2(__m256i sum, const uint8_t* original, __m256i bias, __m256i gain)
{
    const __m256i scaled = _mm256_slli_epi16(Widened(original), 7);
    const __m256i term = _mm256_mulhrs_epi16(_mm256_sub_epi16(scaled, _mm256_add_epi16(sum, bias)), gain);
    const __m256i value = _mm256_adds_epi16(_mm256_adds_epi16(scaled, term), term);
    return _mm256_srai_epi16(_mm256_adds_epi16(value, _mm256_set1_epi16(64)), 7);
}

// The row pass 64 bytes at a time, stored straight into the target row.
[[gnu::target("avx2")]] int RowPassAvx2(uint8_t* out, const uint8_t* original, const uint16_t* line,
                                        const FixedGaussian& filter, int channels, int count)
{
    const uint16_t* weights = filter.lanes.data();
    const __m256i rounding = _mm256_set1_epi16(short(filter.rounding));
    const __m256i bias = _mm256_set1_epi16(short(filter.rounding - 64));
    const __m256i gain = _mm256_set1_epi16(short(filter.gain));
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        __m256i sum[4];
        const __m256i centreWeight = Lanes(weights, 0);
        for (int j = 0; j < 4; ++j)
            sum[j] = _mm256_mulhi_epu16(Loaded(line + i + 16 * j), centreWeight);
        for (int k = 1; k <= filter.half; ++k) {
            const uint16_t* left = line + i - k * channels;
            const uint16_t* right = line + i + k * channels;
            const __m256i weight = Lanes(weights, k);
            for (int j = 0; j < 4; ++j) {
                const __m256i pair = _mm256_add_epi16(Loaded(left + 16 * j), Loaded(right + 16 * j));
                sum[j] = _mm256_add_epi16(sum[j], _mm256_mulhi_epu16(pair, weight));
            }
        }
        for (int j = 0; j < 4; ++j)
            sum[j] = filter.gain == 0 ? _mm256_srli_epi16(_mm256_add_epi16(sum[j], rounding), 7)
                                      : SharpenedAvx2(sum[j], original + i + 16 * j, bias, gain);
        for (int j = 0; j < 4; j += 2) {
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum[j], sum[j + 1]), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16 * j), packed);
        }
    }
    return i;
}
#endif

} // namespace

void GaussianFilter(const PixelPlane& source, const PixelPlane& target, float sigma, float gain)
{
    const FixedGaussian filter(sigma, gain);
    const int half = filter.half;
    const int channels = source.channels;
    const int count = source.RowBytes();
    const int pad = half * channels;
    const uint16_t* weights = filter.weights.data();
#ifdef ZELVIO_AVX2_LINE
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool vector = avx2 && filter.vectorGain;
#endif
    ParallelRows(source.rows, [&](int first, int end) {
        std::vector<uint16_t> line(size_t(count) + 2 * size_t(pad)), sum(static_cast<size_t>(count));
        std::vector<const uint8_t*> rows(2 * size_t(half) + 1);
        uint16_t* middle = line.data() + pad;
        for (int y = first; y < end; ++y) {
            for (int k = -half; k <= half; ++k)
                rows[size_t(k + half)] = source.Row(std::clamp(y + k, 0, source.rows - 1));
            int done = 0;
#ifdef ZELVIO_AVX2_LINE
            if (vector)
                done = ColumnPassAvx2(middle, rows.data(), filter.lanes.data(), half, count);
#endif
            ColumnPass(middle, rows.data(), weights, half, done, count);
            // Beyond the edges the edge pixel repeats.
            for (int p = 0; p < pad; ++p) {
                line[size_t(p)] = middle[p % channels];
                middle[count + p] = middle[count - channels + p % channels];
            }
            done = 0;
#ifdef ZELVIO_AVX2_LINE
            if (vector)
                done = RowPassAvx2(target.Row(y), source.Row(y), middle, filter, channels, count);
#endif
            RowPass(sum.data(), middle, weights, half, channels, done, count);
            StoreRow(target.Row(y), source.Row(y), sum.data(), filter, done, count);
        }
    });
}
