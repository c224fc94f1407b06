#include "pixels/PixelKernels.h"

#include <algorithm>
#ifdef ZELVIO_AVX2_LINE
#include <immintrin.h>
#endif

// The grey matrix into all three channels, the output three times the bytes of a one-channel
// grey: written out per instruction set, each giving the bytes of GreyMatrixPixels (single
// precision products and sums in its order, rounded half up), whatever the processor.

namespace {

// Single precision products and sums in the matrix's order, the same on every path (no
// fused multiply-add: the file is built with contraction off).
template <int Channels>
inline void GreyMatrixPixels(const uint8_t* in, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + x * Channels;
        uint8_t* q = out + x * Channels;
        const float value = float(p[2]) * 0.299f + float(p[1]) * 0.587f + float(p[0]) * 0.114f;
        const uint8_t grey = uint8_t(std::clamp(int(value + 0.5f), 0, 255));
        if constexpr (Channels == 4)
            q[3] = p[3];
        q[0] = q[1] = q[2] = grey;
    }
}

ZELVIO_VECTOR_CLONES
void GreyMatrixRow3(const uint8_t* in, uint8_t* out, int width)
{
    GreyMatrixPixels<3>(in, out, width);
}

ZELVIO_VECTOR_CLONES
void GreyMatrixRow4(const uint8_t* in, uint8_t* out, int width)
{
    GreyMatrixPixels<4>(in, out, width);
}

#ifdef ZELVIO_AVX2_LINE
// The three-channel rows written out: a byte shuffle per channel in place of the compiler's
// long permutations. Same single-precision products, sums and order as
// GreyMatrixPixels, so every byte equals its; the grey never leaves 0..255, so no clamp.
// Each lane holds 4 pixels (12 bytes): channel c's bytes to the low byte of each dword.
[[gnu::target("avx2")]] inline __m256i ChannelBytes(int c)
{
    const char b = char(c);
    return _mm256_setr_epi8(b, -1, -1, -1, char(b + 3), -1, -1, -1, char(b + 6), -1, -1, -1, char(b + 9), -1, -1, -1, b,
                            -1, -1, -1, char(b + 3), -1, -1, -1, char(b + 6), -1, -1, -1, char(b + 9), -1, -1, -1);
}

// The grey of 8 pixels from their channels as 32-bit integers.
[[gnu::target("avx2")]] inline __m256i RoundedGrey(__m256i blue, __m256i green, __m256i red)
{
    const __m256 value = _mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(red), _mm256_set1_ps(0.299f)),
                      _mm256_mul_ps(_mm256_cvtepi32_ps(green), _mm256_set1_ps(0.587f))),
        _mm256_mul_ps(_mm256_cvtepi32_ps(blue), _mm256_set1_ps(0.114f)));
    return _mm256_cvttps_epi32(_mm256_add_ps(value, _mm256_set1_ps(0.5f)));
}

// Four groups of 8 greys as 32 bytes in pixel order (the packs interleave the lanes' halves).
[[gnu::target("avx2")]] inline __m256i GreyBytes(__m256i first, __m256i second, __m256i third, __m256i fourth)
{
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(first, second), _mm256_packs_epi32(third, fourth));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

struct GreyConstants {
    __m256i blueBytes, greenBytes, redBytes;
    __m256i triples[3]; // each grey byte three times, for the three 32-byte stores

    [[gnu::target("avx2")]] GreyConstants()
        : blueBytes(ChannelBytes(0)), greenBytes(ChannelBytes(1)), redBytes(ChannelBytes(2))
    {
        // Output byte n of 96 is pixel n ÷ 3; the first store shuffles the low 16 greys in
        // both lanes, the second the low then the high 16, the last the high 16 in both.
        for (int store = 0; store < 3; ++store) {
            alignas(32) char index[32];
            for (int j = 0; j < 32; ++j) {
                const int pixel = (32 * store + j) / 3;
                index[j] = char(store == 0 || (store == 1 && j < 16) ? pixel : pixel - 16);
            }
            triples[store] = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
        }
    }
};

// The grey of 8 pixels as 32-bit integers; reads 28 bytes from p.
[[gnu::target("avx2")]] inline __m256i GreyOf8(const uint8_t* p, const GreyConstants& k)
{
    const __m256i pixels =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    return RoundedGrey(_mm256_shuffle_epi8(pixels, k.blueBytes), _mm256_shuffle_epi8(pixels, k.greenBytes),
                       _mm256_shuffle_epi8(pixels, k.redBytes));
}

// 32 pixels per step, written as three whole 32-byte stores.
[[gnu::target("avx2")]] void GreyMatrixRow3Avx2(const uint8_t* in, uint8_t* out, int width)
{
    static const GreyConstants k;
    int x = 0;
    // The last group of a step reads 28 bytes from pixel 24.
    for (; x + 34 <= width; x += 32) {
        const uint8_t* p = in + 3 * x;
        const __m256i grey = GreyBytes(GreyOf8(p, k), GreyOf8(p + 24, k), GreyOf8(p + 48, k), GreyOf8(p + 72, k));
        __m256i* q = reinterpret_cast<__m256i*>(out + 3 * x);
        _mm256_storeu_si256(q, _mm256_shuffle_epi8(_mm256_permute4x64_epi64(grey, 0x44), k.triples[0]));
        _mm256_storeu_si256(q + 1, _mm256_shuffle_epi8(grey, k.triples[1]));
        _mm256_storeu_si256(q + 2, _mm256_shuffle_epi8(_mm256_permute4x64_epi64(grey, 0xEE), k.triples[2]));
    }
    GreyMatrixPixels<3>(in + 3 * x, out + 3 * x, width - x);
}

// With any-byte permutes (AVX-512 VBMI on 256-bit registers) one load and one permute per
// channel take the place of two loads, an insert and three shuffles, and the output bytes
// come out of one permute each.
#define ZELVIO_VBMI_GREY [[gnu::target("avx2,avx512f,avx512vl,avx512bw,avx512vbmi")]]
// GCC 12 takes the permutes' undefined pass-through registers for uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

struct GreyConstantsVbmi {
    __m256i channels[3]; // channel c of pixel j to byte 4j
    __m256i triples[3];  // output byte n of 96 is grey n ÷ 3

    ZELVIO_VBMI_GREY GreyConstantsVbmi()
    {
        alignas(32) char index[32];
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; j < 32; ++j)
                index[j] = char(j % 4 == 0 ? 3 * (j / 4) + c : 0);
            channels[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
        }
        for (int store = 0; store < 3; ++store) {
            for (int j = 0; j < 32; ++j)
                index[j] = char((32 * store + j) / 3);
            triples[store] = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
        }
    }
};

// The grey of 8 pixels as 32-bit integers; reads 32 bytes from p.
ZELVIO_VBMI_GREY inline __m256i GreyOf8Vbmi(const uint8_t* p, const GreyConstantsVbmi& k)
{
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __mmask32 lowBytes = 0x11111111u;
    return RoundedGrey(_mm256_maskz_permutexvar_epi8(lowBytes, k.channels[0], pixels),
                       _mm256_maskz_permutexvar_epi8(lowBytes, k.channels[1], pixels),
                       _mm256_maskz_permutexvar_epi8(lowBytes, k.channels[2], pixels));
}

ZELVIO_VBMI_GREY void GreyMatrixRow3Vbmi(const uint8_t* in, uint8_t* out, int width)
{
    static const GreyConstantsVbmi k;
    int x = 0;
    // The last group of a step reads 32 bytes from pixel 24.
    for (; x + 35 <= width; x += 32) {
        const uint8_t* p = in + 3 * x;
        const __m256i grey =
            GreyBytes(GreyOf8Vbmi(p, k), GreyOf8Vbmi(p + 24, k), GreyOf8Vbmi(p + 48, k), GreyOf8Vbmi(p + 72, k));
        __m256i* q = reinterpret_cast<__m256i*>(out + 3 * x);
        for (int store = 0; store < 3; ++store)
            _mm256_storeu_si256(q + store, _mm256_permutexvar_epi8(k.triples[store], grey));
    }
    GreyMatrixRow3Avx2(in + 3 * x, out + 3 * x, width - x);
}
#pragma GCC diagnostic pop
#endif

} // namespace

void GreyMatrix(const PixelPlane& source, const PixelPlane& target)
{
#ifdef ZELVIO_AVX2_LINE
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool vbmi = avx2 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")
                             && __builtin_cpu_supports("avx512vbmi");
#endif
    ParallelRows(source.rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            if (source.channels == 4)
                GreyMatrixRow4(source.Row(y), target.Row(y), source.width);
#ifdef ZELVIO_AVX2_LINE
            else if (vbmi)
                GreyMatrixRow3Vbmi(source.Row(y), target.Row(y), source.width);
            else if (avx2)
                GreyMatrixRow3Avx2(source.Row(y), target.Row(y), source.width);
#endif
            else
                GreyMatrixRow3(source.Row(y), target.Row(y), source.width);
        }
    });
}
