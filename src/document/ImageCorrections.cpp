#include "document/ImageCorrections.h"

#include "document/CMyImage.h"
#include "pixels/PixelKernels.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The pixel rows as channels of 8 bits, when the picture is held that way: 24 bits, plain
// 32 bits, or 8 bits with the grey table (one channel).
std::optional<PixelPlane> PlaneOf(const CMyImage& image)
{
    const BitmapInfoHeader* header = image.Header();
    if (!header || header->compression != kDibRgb)
        return std::nullopt;
    int channels = 0;
    switch (image.BitsPerPixel()) {
    case 24: channels = 3; break;
    case 32: channels = 4; break;
    case 8: channels = image.IsGrayPalette() ? 1 : 0; break;
    default: break;
    }
    if (channels == 0)
        return std::nullopt;
    return PixelPlane{const_cast<uint8_t*>(image.Bits()), image.Width(), image.Height(), image.RowBytes(), channels};
}

bool IsPlain16(const CMyImage& image)
{
    return image.BitsPerPixel() == 16 && image.Header()->compression == kDibRgb;
}

// Copies a 16-bit picture's colours into a 24-bit one of the same size and row order.
bool Widen16(CMyImage& wide, const CMyImage& image)
{
    if (!wide.Create(image.Width(), image.Header()->height, 24))
        return false;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            wide.SetPixel(x, y, uint32_t(image.GetPixel(x, y)));
    return true;
}

void Narrow16(CMyImage& image, const CMyImage& wide)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.SetPixel(x, y, uint32_t(wide.GetPixel(x, y)));
}

// Runs work on the picture's channels: in place, or through 8 bits per channel for a
// 16-bit picture. False when the picture has no such form.
bool WithChannels(CMyImage& image, const std::function<void(const PixelPlane&)>& work)
{
    if (const auto plane = PlaneOf(image)) {
        work(*plane);
        return true;
    }
    if (image.IsEmpty() || !IsPlain16(image))
        return false;
    CMyImage wide;
    if (!Widen16(wide, image))
        return false;
    work(*PlaneOf(wide));
    Narrow16(image, wide);
    return true;
}

// The padding at the end of each memory row, which no step writes, as the base has it.
void CopyRowPadding(const PixelPlane& target, const PixelPlane& source)
{
    const int64_t used = source.RowBytes();
    if (used < source.stride)
        for (int y = 0; y < source.rows; ++y)
            std::memcpy(target.Row(y) + used, source.Row(y) + used, size_t(source.stride - used));
}

// The colour table of a palette picture, red, green and blue through work.
void ForEachTableEntry(CMyImage& image, const std::function<void(RgbQuad&)>& work)
{
    RgbQuad* table = image.ColorTable();
    if (!table)
        return;
    for (int i = 0; i < image.ColorCount(); ++i)
        work(table[i]);
}

// Pixel rows kept from one correction to the next: a fresh block of a camera picture's size
// page-faults on every first touch, which costs more than a pass of the cheaper effects. One
// caller at a time holds the kept blocks; a concurrent one gets blocks of its own.
class ScratchRows {
public:
    ScratchRows() : m_lock(Kept().mutex, std::try_to_lock) {}
    ~ScratchRows()
    {
        // A huge picture's blocks are not worth holding on to.
        for (Block& block : Blocks())
            if (block.size > kKeptBytes)
                block = Block{};
    }
    ScratchRows(const ScratchRows&) = delete;
    ScratchRows& operator=(const ScratchRows&) = delete;

    // Block `index` (0 or 1) shaped like `like`, its contents unset.
    PixelPlane Plane(int index, const PixelPlane& like)
    {
        Block& block = Blocks()[size_t(index)];
        const size_t bytes = size_t(like.stride) * size_t(like.rows);
        if (block.size < bytes) {
            block.bytes = std::make_unique_for_overwrite<uint8_t[]>(bytes);
            block.size = bytes;
        }
        PixelPlane plane = like;
        plane.bits = block.bytes.get();
        return plane;
    }

private:
    static constexpr size_t kKeptBytes = size_t(64) << 20;
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
    };
    struct Shared {
        std::mutex mutex;
        std::array<Block, 2> blocks;
    };
    static Shared& Kept()
    {
        static Shared shared;
        return shared;
    }
    std::array<Block, 2>& Blocks() { return m_lock.owns_lock() ? Kept().blocks : m_own; }

    std::unique_lock<std::mutex> m_lock;
    std::array<Block, 2> m_own;
};

// A Gaussian pass with the picture's own pixels as the source, kept aside meanwhile.
void FilterInPlace(CMyImage& image, float sigma, float gain)
{
    WithChannels(image, [&](const PixelPlane& plane) {
        ScratchRows scratch;
        const PixelPlane source = scratch.Plane(0, plane);
        std::memcpy(source.bits, plane.bits, size_t(plane.stride) * size_t(plane.rows));
        GaussianFilter(source, plane, sigma, gain);
    });
}

void SetGreyTable(CMyImage& image)
{
    RgbQuad* table = image.ColorTable();
    for (int i = 0; i < 256; ++i)
        table[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

uint8_t GreyOfMatrix(uint8_t red, uint8_t green, uint8_t blue)
{
    const float value = float(red) * 0.299f + float(green) * 0.587f + float(blue) * 0.114f;
    return uint8_t(std::clamp(int(value + 0.5f), 0, 255));
}

} // namespace

namespace {

struct BrightnessContrastTable {
    uint8_t table[256];
    // The table is the line v × factor + (brightness − 128) × factor + 128.5, truncated.
    float slope, offset;

    BrightnessContrastTable(int brightness, int contrast)
    {
        const double factor = contrast < 0 ? (100.0 + contrast) / 100.0 : 100.0 / (100.0 - 0.9 * contrast);
        for (int v = 0; v < 256; ++v)
            table[v] = uint8_t(std::clamp<long>(std::lround((v + brightness - 128) * factor + 128), 0, 255));
        slope = float(factor);
        offset = float((brightness - 128) * factor + 128.5);
    }
    void Apply(const PixelPlane& source, const PixelPlane& target) const
    {
        ApplyLinearByteTable(source, target, table, 3, slope, offset);
    }
};

} // namespace

void ApplyBrightnessContrast(CMyImage& image, int brightness, int contrast)
{
    const BrightnessContrastTable line(brightness, contrast);
    if (!WithChannels(image, [&](const PixelPlane& plane) { line.Apply(plane, plane); })) {
        ForEachTableEntry(image, [&](RgbQuad& entry) {
            entry.red = line.table[entry.red];
            entry.green = line.table[entry.green];
            entry.blue = line.table[entry.blue];
        });
    }
}

void ApplyBlur(CMyImage& image, float radius)
{
    if (radius > 0)
        FilterInPlace(image, radius / 2, 0);
}

void ApplySharpen(CMyImage& image, float radius, float amount)
{
    if (amount > 0 && radius > 0)
        FilterInPlace(image, radius / 5, amount / 100);
}

void ApplyGreyMatrix(CMyImage& image)
{
    if (image.IsGrayPalette())
        return;
    if (!WithChannels(image, [](const PixelPlane& plane) { GreyMatrix(plane, plane); })) {
        ForEachTableEntry(image, [](RgbQuad& entry) {
            entry.red = entry.green = entry.blue = GreyOfMatrix(entry.red, entry.green, entry.blue);
        });
    }
}

bool EdgeMagnitudeImage(CMyImage& target, const CMyImage& source)
{
    if (source.IsEmpty() || source.BitsPerPixel() < 8 || (source.BitsPerPixel() == 8 && !source.IsGrayPalette())) {
        target.Clear();
        return false;
    }
    if (const auto in = PlaneOf(source)) {
        // Every pixel byte is written: only the layout and the rows' padding are copied, into
        // the target's own block when it has one of this size.
        if (!target.CopyLayoutFrom(source))
            return false;
        const PixelPlane out = *PlaneOf(target);
        CopyRowPadding(out, *in);
        EdgeMagnitude(*in, out);
        return true;
    }
    target.Clear();
    if (!IsPlain16(source))
        return false;
    CMyImage wide, edges;
    if (!Widen16(wide, source) || !edges.CopyFrom(wide) || !target.CopyFrom(source))
        return false;
    EdgeMagnitude(*PlaneOf(wide), *PlaneOf(edges));
    Narrow16(target, edges);
    return true;
}

bool InvertImage(CMyImage& target, const CMyImage& source)
{
    if (!target.CopyFrom(source))
        return false;
    if (target.BitsPerPixel() <= 8) {
        ForEachTableEntry(target, [](RgbQuad& entry) {
            entry = RgbQuad{uint8_t(255 - entry.blue), uint8_t(255 - entry.green), uint8_t(255 - entry.red), 0};
        });
    } else if (const auto plane = PlaneOf(target)) {
        InvertChannels(*plane);
    } else {
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x)
                target.SetPixel(x, y, 0xFFFFFFu - uint32_t(source.GetPixel(x, y)));
    }
    return true;
}

bool GreyConversionImage(CMyImage& target, const CMyImage& source)
{
    if (source.IsEmpty() || !target.Create(source.Width(), source.Height(), 8)) {
        target.Clear();
        return false;
    }
    SetGreyTable(target);
    const auto in = PlaneOf(source);
    if (in && in->channels > 1) {
        LumaTruncated(*in, *PlaneOf(target), source.Header()->height < 0);
        return true;
    }
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            const int color = source.GetPixel(x, y);
            const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
            target.SetIndex(x, y, std::clamp(int(green * 0.587 + red * 0.299 + blue * 0.114), 0, 255));
        }
    return true;
}

namespace {

// The version's settings for the effects of the record.
void RecordSettings(CMyImage& image, const EffectParams& params)
{
    if (params.brightness != 0 || params.contrast != 0) {
        image.m_brightness = params.brightness;
        image.m_contrast = params.contrast;
    }
    if (params.blurRadius > 0)
        image.m_blurRadius = params.blurRadius;
    if (params.sharpenAmount > 0)
        image.m_sharpenAmount = params.sharpenAmount;
    if (params.grayscale)
        image.m_grayscale = 1;
    if (params.sketch)
        image.m_sketch = 1;
    if (params.brightness != 0 || params.contrast != 0 || params.blurRadius > 0 || params.sharpenAmount > 0
        || params.grayscale || params.sketch)
        image.m_corrected = 1;
}

// The effects one by one on the image's own pixels, then the sketch in three steps.
void ApplyStepsInPlace(CMyImage& image, const EffectParams& params)
{
    if (params.brightness != 0 || params.contrast != 0)
        ApplyBrightnessContrast(image, params.brightness, params.contrast);
    if (params.blurRadius > 0)
        ApplyBlur(image, params.blurRadius);
    if (params.sharpenAmount > 0)
        ApplySharpen(image, params.sharpenRadius, params.sharpenAmount);
    if (params.grayscale)
        ApplyGreyMatrix(image);
    CMyImage edges, inverted, grey;
    if (params.sketch && EdgeMagnitudeImage(edges, image) && InvertImage(inverted, edges)
        && GreyConversionImage(grey, inverted))
        image.TakeBitmap(grey);
}

// One effect from one plane into another; a filter needs them apart, a point operation
// may work in place.
struct PlaneStep {
    std::function<void(const PixelPlane&, const PixelPlane&)> run;
    bool needsApart = false;
};

std::vector<PlaneStep> PlaneSteps(const CMyImage& base, const EffectParams& params)
{
    std::vector<PlaneStep> steps;
    if (params.brightness != 0 || params.contrast != 0) {
        const auto line = std::make_shared<BrightnessContrastTable>(params.brightness, params.contrast);
        steps.push_back({[line](const PixelPlane& from, const PixelPlane& to) { line->Apply(from, to); }, false});
    }
    if (params.blurRadius > 0) {
        const float sigma = params.blurRadius / 2;
        steps.push_back({[sigma](const PixelPlane& from, const PixelPlane& to) { GaussianFilter(from, to, sigma, 0); },
                         true});
    }
    if (params.sharpenAmount > 0 && params.sharpenRadius > 0) {
        const float sigma = params.sharpenRadius / 5, gain = params.sharpenAmount / 100;
        steps.push_back(
            {[sigma, gain](const PixelPlane& from, const PixelPlane& to) { GaussianFilter(from, to, sigma, gain); },
             true});
    }
    if (params.grayscale && !base.IsGrayPalette())
        steps.push_back({[](const PixelPlane& from, const PixelPlane& to) { GreyMatrix(from, to); }, false});
    return steps;
}

// Runs the steps from `source` so that the last one writes `last`, the others going through
// `spare` where a filter must not read what it writes. The first step reads the source
// itself, so no copy of it is made, unless it is a filter writing the source's own memory.
void RunPlaneSteps(const std::vector<PlaneStep>& steps, const PixelPlane& source, const PixelPlane& last,
                   const PixelPlane& spare)
{
    std::vector<PixelPlane> targets(steps.size(), last);
    for (size_t i = steps.size() - 1; i > 0; --i)
        targets[i - 1] = steps[i].needsApart ? (targets[i].bits == last.bits ? spare : last) : targets[i];
    PixelPlane from = source;
    if (steps.front().needsApart && from.bits == targets.front().bits) {
        from = targets.front().bits == last.bits ? spare : last;
        std::memcpy(from.bits, source.bits, size_t(source.stride) * size_t(source.rows));
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].run(from, targets[i]);
        from = targets[i];
    }
}

// The sketch of `plane` in one pass into `grey`, made an 8-bit bottom-up grey picture.
bool SketchInto(CMyImage& grey, const PixelPlane& plane, bool topDown)
{
    if (!grey.CreateUnfilled(plane.width, plane.rows, 8))
        return false;
    SetGreyTable(grey);
    const PixelPlane out = *PlaneOf(grey);
    for (int y = 0; y < out.rows; ++y)
        std::memset(out.Row(y) + out.width, 0, size_t(out.stride - out.width));
    SketchToGrey(plane, out, topDown);
    return true;
}

} // namespace

bool ApplyCorrectionSteps(CMyImage& version, const CMyImage& base, const EffectParams& params)
{
    const bool inPlace = &version == &base;
    const auto in = PlaneOf(base);
    if (!in) {
        if (!inPlace && !version.CopyFrom(base))
            return false;
        ApplyStepsInPlace(version, params);
        RecordSettings(version, params);
        return true;
    }
    const std::vector<PlaneStep> steps = PlaneSteps(base, params);
    const bool topDown = base.Header()->height < 0;
    ScratchRows scratch;
    if (params.sketch) {
        // The corrected colours only feed the sketch: they stay in kept blocks.
        PixelPlane sketched = *in;
        if (!steps.empty()) {
            sketched = scratch.Plane(0, *in);
            RunPlaneSteps(steps, *in, sketched, scratch.Plane(1, *in));
        }
        CMyImage grey;
        if (SketchInto(grey, sketched, topDown)) {
            version.TakeBitmap(grey);
        } else if (!inPlace || !steps.empty()) {
            // Without memory for the sketch the version keeps the corrected colours.
            if (!inPlace && !version.CopyLayoutFrom(base))
                return false;
            const PixelPlane out = *PlaneOf(version);
            for (int y = 0; y < out.rows; ++y)
                std::memcpy(out.Row(y), sketched.Row(y), size_t(out.RowBytes()));
        }
    } else if (steps.empty()) {
        // Into the version's own block when it has one of this size (a version made again).
        if (!inPlace) {
            if (!version.CopyLayoutFrom(base))
                return false;
            std::memcpy(version.Bits(), base.Bits(), size_t(base.PackedBytes() - CMyImage::HeaderSize(base.Header())));
        }
    } else {
        if (!inPlace && !version.CopyLayoutFrom(base))
            return false;
        const PixelPlane out = *PlaneOf(version);
        if (!inPlace)
            CopyRowPadding(out, *in);
        RunPlaneSteps(steps, *in, out, scratch.Plane(1, *in));
    }
    RecordSettings(version, params);
    return true;
}

void ApplyCorrectionSteps(CMyImage& image, const EffectParams& params)
{
    ApplyCorrectionSteps(image, image, params);
}
