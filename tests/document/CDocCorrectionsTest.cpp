#include "DocTesting.h"
#include "document/ImageCorrections.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace DocTesting;

namespace {

// A 24-bit picture with a gradient and a bright square, so every step changes something.
std::unique_ptr<CMyImage> Picture()
{
    auto image = MakeImage(12, 9, 0, 24);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            image->SetPixel(x, y, (x > 4 && x < 9 && y > 2 && y < 7) ? 0x00E0F0D0 : uint32_t(x * 20 + y * 3) * 0x010101);
    return image;
}

QByteArray Pixels(const CMyImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.PackedData()), image.PackedBytes());
}

// What the version of that record must hold: the steps run on a fresh copy of the base.
QByteArray Expected(const CDoc& doc, const EffectParams& params)
{
    CMyImage copy;
    EXPECT_TRUE(copy.CopyFrom(*doc.BaseImage()));
    ApplyCorrectionSteps(copy, params);
    return Pixels(copy);
}

} // namespace

// Each version comes from the base image with the whole record; undo brings back the previous
// one with its settings.
TEST(CDocCorrections, VersionsComeFromTheBaseAndUndoBringsBackTheLast)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(Picture()));
    const QByteArray base = Pixels(*doc.BaseImage());
    EffectParams brighter;
    brighter.brightness = 51;
    doc.ApplyCorrections(brighter);
    ASSERT_EQ(doc.m_images.size(), 2u);
    EXPECT_NE(Pixels(*doc.CurrentImage()), base);
    EXPECT_EQ(Pixels(*doc.CurrentImage()), Expected(doc, brighter));

    // Less contrast after the brightening: the first version's clipped highlights would
    // come back grey if this were laid over it.
    EffectParams both = brighter;
    both.contrast = -50;
    doc.ApplyCorrections(both);
    ASSERT_EQ(doc.m_images.size(), 3u);
    const CMyImage& second = *doc.CurrentImage();
    EXPECT_EQ(second.m_brightness, 51);
    EXPECT_EQ(second.m_contrast, -50);
    EXPECT_EQ(second.m_corrected, 1);
    EXPECT_EQ(Pixels(second), Expected(doc, both));
    // Not the contrast laid over the first version.
    CMyImage stacked;
    ASSERT_TRUE(stacked.CopyFrom(*doc.m_images[1]));
    ApplyBrightnessContrast(stacked, 0, -50);
    EXPECT_NE(Pixels(second), Pixels(stacked));

    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(doc.CurrentImage()->m_contrast, 0);
    EXPECT_EQ(doc.CurrentImage()->m_brightness, 51);
    EXPECT_TRUE(doc.Redo());
    EXPECT_EQ(doc.CurrentImage()->m_contrast, -50);
}

TEST(CDocCorrections, TheNeutralRecordRecordsAnUnchangedCopy)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(Picture()));
    ChangeLog log(doc);
    doc.ApplyCorrections(EffectParams{});
    ASSERT_EQ(doc.m_images.size(), 2u);
    EXPECT_NE(doc.CurrentImage(), doc.BaseImage());
    EXPECT_EQ(Pixels(*doc.CurrentImage()), Pixels(*doc.BaseImage()));
    EXPECT_EQ(doc.CurrentImage()->m_corrected, 0);
    EXPECT_TRUE(doc.m_modified);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(log.announcements, 1);
    EXPECT_TRUE(log.all.testFlag(DocChange::Image));

    CDoc empty;
    empty.ApplyCorrections(EffectParams{1, 1});
    EXPECT_TRUE(empty.m_images.empty());
    EXPECT_FALSE(empty.CanUndo());
}

// Each effect marks the version with its own setting, and only those that ran mark it corrected.
TEST(CDocCorrections, TheVersionCarriesTheSettingsThatMadeIt)
{
    EffectParams blur, sharpen, grey;
    blur.blurRadius = 3.0f;
    sharpen.sharpenAmount = 30.0f;
    grey.grayscale = 1;
    for (const EffectParams& params : {blur, sharpen, grey}) {
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(Picture()));
        doc.ApplyCorrections(params);
        const CMyImage& version = *doc.CurrentImage();
        EXPECT_EQ(version.m_blurRadius, params.blurRadius);
        EXPECT_EQ(version.m_sharpenAmount, params.sharpenAmount);
        EXPECT_EQ(version.m_sharpenRadius, 10.0f);
        EXPECT_EQ(version.m_grayscale, params.grayscale);
        EXPECT_EQ(version.m_brightness, 0);
        EXPECT_EQ(version.m_corrected, 1);
        EXPECT_NE(Pixels(version), Pixels(*doc.BaseImage()));
    }
}

// Grey and sketch together: the sketch of the grey picture, an 8-bit grey picture that a
// document file carries with its 1024-byte colour table.
TEST(CDocCorrections, GreyThenSketchSavesAnEightBitPicture)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(Picture()));
    EffectParams params;
    params.grayscale = 1;
    params.sketch = 1;
    doc.ApplyCorrections(params);
    const CMyImage& version = *doc.CurrentImage();
    EXPECT_EQ(version.BitsPerPixel(), 8);
    EXPECT_TRUE(version.IsGrayPalette());
    EXPECT_GT(version.Header()->height, 0);
    EXPECT_EQ(version.m_grayscale, 1);
    EXPECT_EQ(version.m_sketch, 1);

    CMyImage grey, edges, inverted, sketch;
    ASSERT_TRUE(grey.CopyFrom(*doc.BaseImage()));
    ApplyGreyMatrix(grey);
    ASSERT_TRUE(EdgeMagnitudeImage(edges, grey));
    ASSERT_TRUE(InvertImage(inverted, edges));
    ASSERT_TRUE(GreyConversionImage(sketch, inverted));
    EXPECT_EQ(Pixels(version), Pixels(sketch));
    EXPECT_EQ(version.GetIndex(6, 4), 255); // inside the square, flat: white
    EXPECT_LT(version.GetIndex(5, 3), 128); // its corner: a dark line

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.WriteTo(file));
    const QByteArray bytes = file.data();
    const QByteArray packed = bytes.mid(bytes.indexOf('\0') + 1);
    BitmapInfoHeader header;
    ASSERT_GE(packed.size(), int(sizeof header));
    std::memcpy(&header, packed.constData(), sizeof header);
    EXPECT_EQ(header.bitCount, 8);
    EXPECT_EQ(packed.size(), 40 + 1024 + 9 * DibRowBytes(12, 8));
}

// Pictures without colour channels keep their pixels under the sketch, but the version says
// it was asked for.
TEST(CDocCorrections, TheSketchSkipsPalettePicturesButReportsIt)
{
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        auto image = std::make_unique<CMyImage>();
        ASSERT_TRUE(image->Create(6, 5, bits));
        RgbQuad* table = image->ColorTable();
        for (int i = 0; i < image->ColorCount(); ++i)
            table[i] = RgbQuad{uint8_t(i * 3), uint8_t(i), uint8_t(200), 0};
        for (int x = 0; x < 6; ++x)
            image->SetIndex(x, 2, 1);
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(std::move(image)));
        EffectParams sketch;
        sketch.sketch = 1;
        doc.ApplyCorrections(sketch);
        const CMyImage& version = *doc.CurrentImage();
        EXPECT_EQ(Pixels(version), Pixels(*doc.BaseImage()));
        EXPECT_EQ(version.m_sketch, 1);
        EXPECT_EQ(version.m_corrected, 1);
    }
}

// The pane's sliders to the record and back, halves away from zero.
TEST(CorrectionMapping, SlidersToRecordAndBack)
{
    struct Case {
        CorrectionControls controls;
        int brightness;
        float blur, sharpen;
    };
    const Case cases[] = {
        {{50, 0, 0}, 128, 0, 0},     // 127.5
        {{-50, 0, 0}, -128, 0, 0},
        {{1, 0, 0}, 3, 0, 0},        // 2.55
        {{100, 0, 0}, 255, 0, 0},
        {{-100, 0, 0}, -255, 0, 0},
        {{0, 0, -30}, 0, 3.0f, 0},
        {{0, 0, 30}, 0, 0, 30.0f},
        {{0, 0, -100}, 0, 10.0f, 0},
        {{0, 0, 100}, 0, 0, 100.0f},
        {{0, 0, -1}, 0, 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.controls.brightness << " " << c.controls.sharpness);
        const EffectParams params = RecordFromControls(c.controls);
        EXPECT_EQ(params.brightness, c.brightness);
        EXPECT_EQ(params.blurRadius, c.blur);
        EXPECT_EQ(params.sharpenAmount, c.sharpen);
        EXPECT_EQ(params.sharpenRadius, 10.0f);
        CMyImage version;
        version.m_brightness = params.brightness;
        version.m_blurRadius = params.blurRadius;
        version.m_sharpenAmount = params.sharpenAmount;
        EXPECT_EQ(ControlsFromVersion(version), c.controls);
    }
    const EffectParams checks = RecordFromControls({0, -40, 0, true, true});
    EXPECT_EQ(checks.contrast, -40);
    EXPECT_EQ(checks.grayscale, 1);
    EXPECT_EQ(checks.sketch, 1);
    // Levels the sliders cannot make still show the nearest position.
    struct Back {
        int level, slider;
    };
    for (const Back b : {Back{127, 50}, Back{1, 0}, Back{2, 1}, Back{-2, -1}, Back{-255, -100}}) {
        CMyImage version;
        version.m_brightness = b.level;
        EXPECT_EQ(ControlsFromVersion(version).brightness, b.slider) << b.level;
    }
}
