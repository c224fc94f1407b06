#include "DocTesting.h"
#include "document/CCreateCommand.h"
#include "document/ImageCorrections.h"
#include "shapes/CRectangle.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace DocTesting;

namespace {

QByteArray Packed(const CMyImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.PackedData()), image.PackedBytes());
}

// A picture with edges, flat parts and a gradient, so that every step changes something.
void Paint(CMyImage& image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const bool square = x > 8 && x < 20 && y > 5 && y < 15;
            const uint32_t grey = uint32_t((x * 7 + y * 5) % 256);
            if (image.BitsPerPixel() <= 8)
                image.SetIndex(x, y, square ? 200 : int(grey));
            else
                image.SetPixel(x, y, square ? 0x00E0F0D0 : grey | (255 - grey) << 8 | uint32_t(y * 9 % 256) << 16);
        }
}

// The pictures a document may correct: rows with padding, top-down rows, a colour table
// (changed through its table only), 16 bits (corrected through 8 bits per channel).
std::unique_ptr<CMyImage> Picture(int bits, int height)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_TRUE(image->Create(37, height, bits));
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            image->ColorTable()[i] = RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    Paint(*image);
    return image;
}

// What a version of that record holds, made as when every version kept its own pixels: a
// fresh image computed from the base with the whole record.
struct Reference {
    QByteArray packed;
    CorrectionControls controls;
    int corrected = 0;
};

Reference MakeReference(const CMyImage& base, const EffectParams& params)
{
    CMyImage version;
    EXPECT_TRUE(ApplyCorrectionSteps(version, base, params));
    return {Packed(version), ControlsFromVersion(version), version.m_corrected};
}

// A record as the pane makes one: one control moved from the version shown, or Reset.
EffectParams NextRecord(std::mt19937& random, CorrectionControls& controls)
{
    switch (random() % 6) {
    case 0: controls.brightness = int(random() % 201) - 100; break;
    case 1: controls.contrast = int(random() % 201) - 100; break;
    case 2: controls.sharpness = int(random() % 201) - 100; break;
    case 3: controls.grey = !controls.grey; break;
    case 4: controls.sketch = random() % 3 == 0 ? !controls.sketch : controls.sketch; break;
    default: return EffectParams{};
    }
    return RecordFromControls(controls);
}

// The pictures the document may hold at most: the base, the version shown when it is
// another, and the kept ones.
int MostHeld(const CDoc& doc)
{
    return 1 + (doc.CurrentImage() != doc.BaseImage()) + CDoc::kKeptVersions;
}

} // namespace

// Versions let their pixels go and are made again when shown; after any run of steps, undos,
// redos and shape commands in between, the version shown is byte for byte the one that was
// made when its step was recorded, and so is what a save writes.
TEST(CorrectionHistory, EveryVersionShownIsTheOneItsStepMade)
{
    const struct {
        const char* name;
        int bits, height;
    } pictures[] = {{"24-bit, padded rows", 24, 23}, {"32-bit top-down", 32, -23}, {"8-bit colour table", 8, 23},
                    {"16-bit", 16, 23}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::unique_ptr<CMyImage> base = Picture(picture.bits, picture.height);
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(Picture(picture.bits, picture.height)));
        const Reference opened{Packed(*base), {}, 0};

        // The history as the document should hold it: each step a version or a shape.
        struct Step {
            const CMyImage* image = nullptr; // null for a shape
            Reference reference;
        };
        std::vector<Step> done, undone;
        // The version the done steps show, but for the last `skip` of them; null for the base.
        const auto shownStep = [&](size_t skip) -> const Step* {
            for (size_t i = done.size() - std::min(skip, done.size()); i-- > 0;)
                if (done[i].image)
                    return &done[i];
            return nullptr;
        };
        // Whether an undo or a redo is about to show a version that let its pixels go.
        const auto letGo = [](const Step* step) { return step && step->image && step->image->IsEmpty(); };
        std::mt19937 random(20240611);
        CorrectionControls controls;
        int remade = 0;
        for (int i = 0; i < 160; ++i) {
            const unsigned pick = random() % 10;
            if (pick < 4) {
                const EffectParams record = NextRecord(random, controls);
                doc.ApplyCorrections(record);
                done.push_back({doc.CurrentImage(), MakeReference(*base, record)});
                undone.clear();
            } else if (pick == 4) {
                auto rect = std::make_unique<CRectangle>();
                rect->SetPoints({100 + i, 100}, {120 + i, 130});
                rect->completed = 1;
                doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(doc.AdoptShape(std::move(rect))));
                done.push_back({});
                undone.clear();
            } else if (pick < 8) {
                remade += letGo(shownStep(1));
                ASSERT_EQ(doc.Undo(), !done.empty());
                if (!done.empty()) {
                    undone.push_back(done.back());
                    done.pop_back();
                }
            } else {
                remade += !undone.empty() && letGo(&undone.back());
                ASSERT_EQ(doc.Redo(), !undone.empty());
                if (!undone.empty()) {
                    done.push_back(undone.back());
                    undone.pop_back();
                }
            }
            const Step* shown = shownStep(0);
            const Reference& expected = shown ? shown->reference : opened;
            const CMyImage& current = *doc.CurrentImage();
            ASSERT_EQ(Packed(current), expected.packed) << "after operation " << i;
            EXPECT_EQ(ControlsFromVersion(current), expected.controls) << "after operation " << i;
            EXPECT_EQ(current.m_corrected, expected.corrected) << "after operation " << i;
            EXPECT_EQ(doc.m_shapes.size(), size_t(std::count_if(done.begin(), done.end(),
                                                                [](const Step& step) { return !step.image; })));
            EXPECT_LE(doc.HeldBitmaps(), MostHeld(doc)) << "after operation " << i;
        }
        // The run went through versions that had let their pixels go.
        EXPECT_GT(remade, 5);

        // Saved and opened again: the pixels of the version shown.
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        ASSERT_TRUE(doc.WriteTo(file));
        CDoc reopened;
        ASSERT_TRUE(reopened.ReadBytes(file.data()));
        const Step* shown = shownStep(0);
        EXPECT_EQ(Packed(*reopened.CurrentImage()), StoredPacked(shown ? shown->reference.packed : opened.packed));
    }
}

// Unlimited undo in bounded memory: two hundred steps all stay undoable and redoable while the
// document holds the base, the version shown and the kept ones, whichever way it walks.
TEST(CorrectionHistory, TwoHundredStepsHoldAFewPictures)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(Picture(24, 23)));
    std::mt19937 random(7);
    CorrectionControls controls;
    int over = 0;
    const auto check = [&] { over += doc.HeldBitmaps() > MostHeld(doc); };
    for (int i = 0; i < 200; ++i) {
        doc.ApplyCorrections(NextRecord(random, controls));
        check();
    }
    const CMyImage* last = doc.CurrentImage();
    const QByteArray lastPixels = Packed(*last);
    int undos = 0;
    while (doc.Undo()) {
        ++undos;
        check();
    }
    EXPECT_EQ(undos, 200);
    EXPECT_EQ(doc.CurrentImage(), doc.BaseImage());
    int redos = 0;
    while (doc.Redo()) {
        ++redos;
        check();
    }
    EXPECT_EQ(redos, 200);
    EXPECT_EQ(doc.CurrentImage(), last);
    EXPECT_EQ(Packed(*last), lastPixels);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(doc.m_images.size(), 201u);
}
