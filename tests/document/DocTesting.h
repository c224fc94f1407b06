#pragma once
#include "TestSupport.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "document/CMyImage.h"

#include <QByteArray>
#include <QPoint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>

namespace DocTesting {

// A 32-bit bottom-up image filled with one colour (0x00BBGGRR).
inline std::unique_ptr<CMyImage> MakeImage(int width, int height, uint32_t color = 0x00808080, int bits = 32)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_TRUE(image->Create(width, height, bits));
    if (bits >= 16)
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < width; ++x)
                image->SetPixel(x, y, color);
    return image;
}

// The packed bitmap as a document file must hold it: rows bottom-up, a top-down image's
// turned over with its height made positive.
inline QByteArray StoredPacked(const QByteArray& packed)
{
    BitmapInfoHeader header;
    if (packed.size() < qsizetype(sizeof header))
        return packed;
    std::memcpy(&header, packed.constData(), sizeof header);
    if (header.height >= 0)
        return packed;
    const qsizetype layout = qsizetype(CMyImage::HeaderSize(&header));
    const qsizetype stride = qsizetype(DibRowBytes(header.width, header.bitCount));
    QByteArray stored = packed.left(layout);
    const int32_t rows = -header.height;
    std::memcpy(stored.data() + 8, &rows, sizeof rows);
    for (qsizetype row = rows; row-- > 0;)
        stored.append(packed.mid(layout + row * stride, stride));
    return stored;
}

inline QByteArray StoredPacked(const CMyImage& image)
{
    return StoredPacked(QByteArray(reinterpret_cast<const char*>(image.PackedData()), image.PackedBytes()));
}

// A shape of the given class with its frame set, put on top of the document's page.
template <typename Shape>
Shape* Put(CDoc& doc, QPoint start, QPoint end)
{
    auto shape = std::make_unique<Shape>();
    shape->SetPoints(start, end);
    shape->completed = 1;
    Shape* raw = shape.get();
    EXPECT_TRUE(doc.AddShape(std::move(shape)));
    return raw;
}

// The position of the shape in the drawing order, -1 when it is not on the page.
inline int PageIndex(const CDoc& doc, const CShape* shape)
{
    for (size_t i = 0; i < doc.m_shapes.size(); ++i)
        if (doc.m_shapes[i].get() == shape)
            return int(i);
    return -1;
}

// The document's announcements since it was made or last cleared.
class ChangeLog {
public:
    explicit ChangeLog(const CDoc& doc)
        : m_connection(QObject::connect(&doc.Events(), &DocEvents::Changed, [this](DocChanges what) {
            ++announcements;
            all |= what;
            for (unsigned bit = 1; bit <= unsigned(DocChange::Path); bit <<= 1)
                if (what.testFlag(DocChange(bit)))
                    ++m_counts[bit];
        }))
    {
    }
    ~ChangeLog() { QObject::disconnect(m_connection); }
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    // How many announcements named that kind.
    int Count(DocChange kind) const
    {
        const auto found = m_counts.find(unsigned(kind));
        return found == m_counts.end() ? 0 : found->second;
    }
    void Clear()
    {
        announcements = 0;
        all = {};
        m_counts.clear();
    }

    int announcements = 0;
    DocChanges all;

private:
    QMetaObject::Connection m_connection;
    std::map<unsigned, int> m_counts;
};

} // namespace DocTesting
