// Whole document files from arbitrary bytes: the text, the zero byte and the image block.
// A refused file must leave the document empty; an accepted one with an image must write
// back and read again into the same shapes and image, and its page must draw.
#include "FuzzSupport.h"

#include "document/CDoc.h"
#include "platform/Graphics.h"

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Whether reread holds the bitmap of original as a file stores it (rows bottom-up).
bool SameImage(const CMyImage* reread, const CMyImage* original)
{
    if (!reread || !original)
        return reread == original;
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    if (!original->WriteBottomUp(stored))
        return false;
    const QByteArray& bytes = stored.data();
    return reread->PackedBytes() == bytes.size()
           && std::memcmp(reread->PackedData(), bytes.constData(), size_t(bytes.size())) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    CDoc doc;
    if (!doc.ReadBytes(QByteArrayView(data, qsizetype(size)))) {
        if (!doc.m_shapes.empty() || doc.CurrentImage() || doc.m_width != 0)
            std::abort();
        return 0;
    }
    for (const auto& shape : doc.m_shapes)
        doc.HitTest(QPoint(shape->x, shape->y));

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    if (!doc.CurrentImage()) {
        // Without image there is nothing to save.
        if (doc.m_width != 0 || doc.m_height != 0 || doc.WriteTo(written))
            std::abort();
        return 0;
    }
    if (!doc.WriteTo(written))
        std::abort();
    CDoc again;
    if (!again.ReadBytes(written.data()) || again.m_shapes.size() != doc.m_shapes.size()
        || !SameImage(again.CurrentImage(), doc.CurrentImage()))
        std::abort();
    for (size_t i = 0; i < doc.m_shapes.size(); ++i)
        if (again.m_shapes[i]->kind != doc.m_shapes[i]->kind)
            std::abort();

    // Small pages only: a large one would time the painter, not the reader.
    if (int64_t(doc.m_width) * doc.m_height <= 1000000) {
        CMyImage page;
        if (!doc.RenderToImage(page) || page.Width() != doc.m_width)
            std::abort();
    }
    return 0;
}
