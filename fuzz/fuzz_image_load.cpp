// Feeds arbitrary bytes to the image loader, and to the adopter of packed bitmaps that
// documents and the clipboard (plain or inside a BMP file) go through, then reads what
// each accepted end to end.
#include "document/CMyImage.h"
#include "pixels/DibImage.h"
#include "platform/DibClipboard.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace {

// Reads the corner pixels and every row through Qt, so a bitmap that claims more than
// its block holds would show. Tiny files may legitimately decode to pictures of tens of
// megapixels; those only get their corners read, to keep the run fast.
void Touch(const CMyImage& image)
{
    const int right = image.Width() - 1, bottom = image.Height() - 1;
    volatile int sink = image.GetPixel(0, 0) + image.GetPixel(right, bottom) + image.GetIndex(right, 0)
                        + image.IsGrayPalette();
    if (int64_t(image.Width()) * image.Height() > 4'000'000)
        return;
    const QImage upright = DibToImage(image.Header(), image.Bits());
    if (upright.width() != image.Width() || upright.height() != image.Height())
        __builtin_trap();
    sink = sink + upright.pixel(right, bottom);
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    CMyImage loaded;
    if (loaded.LoadFromBytes(bytes)) {
        if (loaded.BitsPerPixel() != 32 || loaded.Header()->height >= 0)
            __builtin_trap();
        Touch(loaded);
        // What the loader makes must pass the adopter, as it will when saved in a document.
        CMyImage copy;
        if (!copy.CopyFrom(loaded.PackedData(), size_t(loaded.PackedBytes())))
            __builtin_trap();
    }

    CMyImage adopted;
    if (adopted.CopyFrom(data, size))
        Touch(adopted);

    // A BMP file on the clipboard: the packed bitmap after its file header.
    const QByteArrayView packed = PackedDibInBmpFile(bytes);
    CMyImage pasted;
    if (!packed.isEmpty() && pasted.CopyFrom(packed.data(), size_t(packed.size())))
        Touch(pasted);
    return 0;
}
