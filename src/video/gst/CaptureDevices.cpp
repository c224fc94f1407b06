/*
 * Translates between GStreamer caps and the engine's format table, and spells the link that
 * identifies a USB camera. FormatsFromCaps reads each caps structure through small helpers and
 * expands it into one entry per pixel format and rate. CapsForFormat goes the other way and builds
 * single-structure caps from one entry. No state is kept between calls.
 */
#include "video/gst/DeviceWatch.h"

#include <QStringList>

QString BuildDeviceLink(const QString& vendorId, const QString& productId, const QString& serialOrBusPath,
                        const QString& devicePath)
{
    // Only the identifiers are normalised; serial and path keep their case. All four are
    // substituted in one pass, so a percent sign in a serial stays plain text. 1A2B, 3C4D, SN1 and
    // /dev/video0 give usb#vid_1a2b&pid_3c4d#SN1#/dev/video0.
    return QStringLiteral("usb#vid_%1&pid_%2#%3#%4")
        .arg(vendorId.trimmed().toLower(), productId.trimmed().toLower(), serialOrBusPath, devicePath);
}

namespace {

// A width or height: a fixed int, or the largest size of a range.
bool ReadDimension(const GstStructure* structure, const char* field, quint32& out)
{
    const GValue* value = gst_structure_get_value(structure, field);
    if (!value)
        return false;
    int size = 0;
    if (G_VALUE_HOLDS_INT(value))
        size = g_value_get_int(value);
    else if (GST_VALUE_HOLDS_INT_RANGE(value))
        size = gst_value_get_int_range_max(value);
    else
        return false;
    // Zero and negative sizes are refused here, before the cast to unsigned could turn them into
    // huge ones.
    if (size <= 0)
        return false;
    out = quint32(size);
    return true;
}

struct Rate {
    int numerator = 0;
    int denominator = 1;
};

// The listed rates in caps order; a range counts as its highest rate; none gives one 0/1.
std::vector<Rate> ReadRates(const GstStructure* structure)
{
    const GValue* value = gst_structure_get_value(structure, "framerate");
    const auto fraction = [](const GValue* v) {
        return Rate{gst_value_get_fraction_numerator(v), gst_value_get_fraction_denominator(v)};
    };
    if (!value)
        return {Rate{}};
    if (GST_VALUE_HOLDS_FRACTION(value))
        return {fraction(value)};
    if (GST_VALUE_HOLDS_FRACTION_RANGE(value))
        return {fraction(gst_value_get_fraction_range_max(value))};
    std::vector<Rate> rates;
    // Entries that are not plain fractions are skipped; if none is left, the empty result gives
    // the structure no formats.
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* item = gst_value_list_get_value(value, i);
            if (GST_VALUE_HOLDS_FRACTION(item))
                rates.push_back(fraction(item));
        }
    }
    return rates;
}

// An empty result, as for any other media type, makes FormatsFromCaps add nothing for the
// structure.
QStringList ReadPixelFormats(const GstStructure* structure)
{
    if (gst_structure_has_name(structure, "image/jpeg"))
        return {QStringLiteral("MJPG")};
    if (!gst_structure_has_name(structure, "video/x-raw"))
        return {};
    const GValue* value = gst_structure_get_value(structure, "format");
    if (!value)
        return {};
    if (G_VALUE_HOLDS_STRING(value))
        return {QString::fromUtf8(g_value_get_string(value))};
    QStringList formats;
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* item = gst_value_list_get_value(value, i);
            if (G_VALUE_HOLDS_STRING(item))
                formats.append(QString::fromUtf8(g_value_get_string(item)));
        }
    }
    return formats;
}

}  // namespace

std::vector<VideoFormat> FormatsFromCaps(const GstCaps* caps)
{
    std::vector<VideoFormat> formats;
    if (!caps || gst_caps_is_any(caps))
        return formats;
    for (guint s = 0; s < gst_caps_get_size(caps); ++s) {
        const GstStructure* structure = gst_caps_get_structure(caps, s);
        VideoFormat format;
        if (!ReadDimension(structure, "width", format.width) || !ReadDimension(structure, "height", format.height))
            continue;
        format.compressed = gst_structure_has_name(structure, "image/jpeg");
        const std::vector<Rate> rates = ReadRates(structure);
        // The rate varies fastest: YUY2 and NV12 at 30/1 and 15/1 give indexes 0 to 3 as YUY2 30,
        // YUY2 15, NV12 30, NV12 15.
        for (const QString& pixelFormat : ReadPixelFormats(structure)) {
            format.pixelFormat = pixelFormat;
            for (const Rate& rate : rates) {
                // Checked before each addition, so the highest index is kMaxVideoFormats - 1,
                // which is 127.
                if (int(formats.size()) == kMaxVideoFormats)
                    return formats;
                format.fpsNumerator = rate.numerator;
                format.fpsDenominator = rate.denominator;
                // 30000/1001 becomes about 29.97, and the 0/1 of a missing rate becomes 0.
                format.fps = rate.denominator > 0 ? double(rate.numerator) / rate.denominator : 0.0;
                format.mediaTypeIndex = qint32(formats.size());
                formats.push_back(format);
            }
        }
    }
    return formats;
}

GstMiniRef<GstCaps> CapsForFormat(const VideoFormat& format)
{
    if (!EnsureGStreamer())
        return nullptr;
    GstStructure* structure = format.compressed
                                  ? gst_structure_new_empty("image/jpeg")
                                  : gst_structure_new("video/x-raw", "format", G_TYPE_STRING,
                                                      format.pixelFormat.toUtf8().constData(), nullptr);
    gst_structure_set(structure, "width", G_TYPE_INT, int(format.width), "height", G_TYPE_INT, int(format.height),
                      nullptr);
    // An unknown rate is left out rather than fixed at 0/1, so it does not restrict the source.
    if (format.fpsNumerator > 0 && format.fpsDenominator > 0)
        gst_structure_set(structure, "framerate", GST_TYPE_FRACTION, format.fpsNumerator, format.fpsDenominator,
                          nullptr);
    // The caps take over the structure and the returned reference owns the caps, so neither is
    // freed here.
    GstCaps* caps = gst_caps_new_empty();
    gst_caps_append_structure(caps, structure);
    return GstMiniRef<GstCaps>(caps);
}
