#pragma once
#include <cstdint>
#include <functional>

// The inner loops are plain loops over bytes that the compiler vectorises; the hot ones
// are also built for AVX2 and picked at run time on a processor that has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define ZELVIO_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define ZELVIO_VECTOR_CLONES
#endif
// Hot loops also written out in AVX2 intrinsics, taken when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define ZELVIO_AVX2_LINE 1
#endif

// Code built for AVX may return with the upper halves of the vector registers still in
// use (some of Qt's antialiased drawing does); every SSE instruction after it then waits on
// them, which made zlib a fifth slower on a page just drawn with the scale bar. Clears that
// state on a processor with AVX; for long SSE work such as the encoders'.
void ClearUpperVectorState();

// Per-pixel work on rows of interleaved 8-bit channels (one grey byte, or blue, green,
// red and maybe a fourth byte per pixel), split in bands over the available cores.

// A picture's pixel rows in memory order; `channels` bytes per pixel (1, 3 or 4).
struct PixelPlane {
    uint8_t* bits = nullptr;
    int width = 0;
    int rows = 0;
    int64_t stride = 0; // bytes from one memory row to the next
    int channels = 1;

    uint8_t* Row(int y) const { return bits + y * stride; }
    int RowBytes() const { return width * channels; }
};

// Runs work(firstRow, endRow) over bands covering 0..rows, in parallel, and returns when
// every band is done.
void ParallelRows(int rows, const std::function<void(int, int)>& work);

// Reduced by 2^shift each way (shift 1 to 4), rounded up: every target pixel the rounded
// mean of the source pixels in its square block, fewer at the right and bottom edges, four
// channels each (the fourth written 0xFF). flipRows reads the source's memory rows
// bottom-up, so a bottom-up picture gives an upright target.
void ReducePixels(const PixelPlane& source, const PixelPlane& target, int shift, bool flipRows);

// The point operations below read source and write target, planes of the same geometry that
// may be the same memory (in place): a correction reads the base picture and writes the new
// version in one pass instead of copying it first.

// Every byte of the first `mappedChannels` channels of each pixel through a table, the other
// channels copied.
void ApplyByteTable(const PixelPlane& source, const PixelPlane& target, const uint8_t table[256], int mappedChannels);

// The same for a table that is a straight line, v' = clamp(trunc(v × slope + offset)):
// computed in vector arithmetic when that gives the table's every entry, else looked up.
void ApplyLinearByteTable(const PixelPlane& source, const PixelPlane& target, const uint8_t table[256],
                          int mappedChannels, float slope, float offset);

// Gaussian filter of standard deviation sigma from source into target (same size, not the
// same memory), every channel. With gain 0 the target is the blurred picture; otherwise the
// unsharp mask source + gain × (source − blurred). Pixels beyond the edges repeat the edge.
void GaussianFilter(const PixelPlane& source, const PixelPlane& target, float sigma, float gain);

// The Sobel gradients ÷ 4 of every channel, √(gx² + gy²) truncated and clamped to 255; a
// neighbour outside the picture counts as the centre pixel. Same geometry for both planes;
// a fourth channel is written 0.
void EdgeMagnitude(const PixelPlane& source, const PixelPlane& target);

// Each channel c becomes 255 − c; a fourth channel is written 0.
void InvertChannels(const PixelPlane& plane);

// One grey byte per pixel: trunc(green × 0.587 + red × 0.299 + blue × 0.114) of the blue,
// green, red channels (or of the grey byte repeated for one channel), clamped. The target
// is one channel wide; flipRows writes source memory row y to target row rows − 1 − y.
void LumaTruncated(const PixelPlane& source, const PixelPlane& target, bool flipRows);

// Blue, green and red each become round(0.299 red + 0.587 green + 0.114 blue) computed in
// single precision, clamped; a fourth channel is copied. Source and target as above.
void GreyMatrix(const PixelPlane& source, const PixelPlane& target);

// The three steps above in one pass: the edge magnitude of every channel, inverted, then
// the truncated grey of the result, into a one-channel target (flipRows as above).
void SketchToGrey(const PixelPlane& source, const PixelPlane& target, bool flipRows);
