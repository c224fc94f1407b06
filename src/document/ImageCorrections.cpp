#include "document/ImageCorrections.h"

#include "document/CMyImage.h"
#include "platform/PixelKernels.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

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

// The colour table of a palette picture, red, green and blue through work.
void ForEachTableEntry(CMyImage& image, const std::function<void(RgbQuad&)>& work)
{
    RgbQuad* table = image.ColorTable();
    if (!table)
        return;
    for (int i = 0; i < image.ColorCount(); ++i)
        work(table[i]);
}

// A Gaussian pass with the picture's own pixels as the source, kept aside meanwhile.
void FilterInPlace(CMyImage& image, float sigma, float gain)
{
    WithChannels(image, [&](const PixelPlane& plane) {
        QByteArray copy(reinterpret_cast<const char*>(plane.bits), plane.stride * plane.rows);
        PixelPlane source = plane;
        source.bits = reinterpret_cast<uint8_t*>(copy.data());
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

void ApplyBrightnessContrast(CMyImage& image, int brightness, int contrast)
{
    const double factor = contrast < 0 ? (100.0 + contrast) / 100.0 : 100.0 / (100.0 - 0.9 * contrast);
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = uint8_t(std::clamp<long>(std::lround((v + brightness - 128) * factor + 128), 0, 255));
    // The table is the line v × factor + (brightness − 128) × factor + 128.5, truncated.
    const float slope = float(factor);
    const float offset = float((brightness - 128) * factor + 128.5);
    if (!WithChannels(image, [&](const PixelPlane& plane) { ApplyLinearByteTable(plane, table, 3, slope, offset); })) {
        ForEachTableEntry(image, [&](RgbQuad& entry) {
            entry.red = table[entry.red];
            entry.green = table[entry.green];
            entry.blue = table[entry.blue];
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
    if (!WithChannels(image, [](const PixelPlane& plane) { GreyMatrix(plane); })) {
        ForEachTableEntry(image, [](RgbQuad& entry) {
            entry.red = entry.green = entry.blue = GreyOfMatrix(entry.red, entry.green, entry.blue);
        });
    }
}

bool EdgeMagnitudeImage(CMyImage& target, const CMyImage& source)
{
    target.Clear();
    if (source.IsEmpty() || source.BitsPerPixel() < 8 || (source.BitsPerPixel() == 8 && !source.IsGrayPalette()))
        return false;
    if (const auto in = PlaneOf(source)) {
        if (!target.CopyFrom(source))
            return false;
        EdgeMagnitude(*in, *PlaneOf(target));
        return true;
    }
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

void ApplyCorrectionSteps(CMyImage& image, const EffectParams& params)
{
    if (params.brightness != 0 || params.contrast != 0) {
        ApplyBrightnessContrast(image, params.brightness, params.contrast);
        image.m_brightness = params.brightness;
        image.m_contrast = params.contrast;
        image.m_corrected = 1;
    }
    if (params.blurRadius > 0) {
        ApplyBlur(image, params.blurRadius);
        image.m_blurRadius = params.blurRadius;
        image.m_corrected = 1;
    }
    if (params.sharpenAmount > 0) {
        ApplySharpen(image, params.sharpenRadius, params.sharpenAmount);
        image.m_sharpenAmount = params.sharpenAmount;
        image.m_corrected = 1;
    }
    if (params.grayscale) {
        ApplyGreyMatrix(image);
        image.m_grayscale = 1;
        image.m_corrected = 1;
    }
    if (params.sketch) {
        CMyImage edges, inverted, grey;
        const auto plane = PlaneOf(image);
        if (plane && grey.Create(image.Width(), image.Height(), 8)) {
            // The three steps in one pass over the picture, without the two images between.
            SetGreyTable(grey);
            SketchToGrey(*plane, *PlaneOf(grey), image.Header()->height < 0);
            image.CopyFrom(grey);
        } else if (EdgeMagnitudeImage(edges, image) && InvertImage(inverted, edges)
                   && GreyConversionImage(grey, inverted)) {
            image.CopyFrom(grey);
        }
        image.m_sketch = 1;
        image.m_corrected = 1;
    }
}
