// The document file: the XML text of the shapes in Windows-1252, a zero byte, then the
// current image as a packed bitmap whose size the text gives.
#include "document/CDoc.h"

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "shapes/CScale.h"
#include "shapes/ShapeFactory.h"
#include "shapes/ShapeValues.h"
#include "xml/CXML.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr char16_t kRootName[] = u"Zelvio";
constexpr char16_t kLegacyRootName[] = u"Sorvik";

// Whether a block of n bytes holds the whole bitmap its header announces, at a size an
// image may have. A header of another kind is left to CMyImage, which refuses it.
bool HeaderFits(const BitmapInfoHeader& header, qint64 n)
{
    if (header.size != sizeof header)
        return true;
    if (header.width <= 0 || header.height == 0
        || !CMyImage::WithinLimits(header.width, DibRowCount(header), header.bitCount))
        return false;
    const int64_t packed = CMyImage::PackedSize(&header);
    return packed >= 0 && packed <= n;
}

// Whether CMyImage::CreateUnfilled lays out a bitmap of this header exactly as the file
// does, so the file's bytes can be read straight into it.
bool CreateMatches(const BitmapInfoHeader& header)
{
    if (header.planes != 1 || header.compression != kDibRgb)
        return false;
    return header.bitCount > 8 || header.clrUsed == 0 || header.clrUsed == (1u << header.bitCount);
}

enum class ImageBlock { Damaged, Unreadable, Read };

} // namespace

// Where the reader takes a document's bytes from: the whole file in memory, or the file
// itself, so that the image block is read once, straight into its bitmap.
class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    // The bytes before the first zero byte; nothing when there is no zero byte.
    virtual std::optional<QByteArrayView> Text() = 0;
    virtual qint64 Size() const = 0;
    // Copies n bytes from offset; false when they cannot all be read.
    virtual bool ReadAt(qint64 offset, void* into, qint64 n) = 0;
    // All the bytes when they are in memory, else null.
    virtual const char* Memory() const { return nullptr; }
};

namespace {

class MemorySource final : public DocumentSource {
public:
    explicit MemorySource(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<QByteArrayView> Text() override
    {
        if (m_bytes.isEmpty())
            return std::nullopt;
        const void* zero = std::memchr(m_bytes.data(), 0, size_t(m_bytes.size()));
        if (!zero)
            return std::nullopt;
        return m_bytes.first(static_cast<const char*>(zero) - m_bytes.data());
    }
    qint64 Size() const override { return m_bytes.size(); }
    bool ReadAt(qint64 offset, void* into, qint64 n) override
    {
        if (offset < 0 || n < 0 || n > m_bytes.size() - offset)
            return false;
        std::memcpy(into, m_bytes.data() + offset, size_t(n));
        return true;
    }
    const char* Memory() const override { return m_bytes.data(); }

private:
    QByteArrayView m_bytes;
};

class FileSource final : public DocumentSource {
public:
    explicit FileSource(QFile& file) : m_file(file), m_size(file.size()) {}

    // Reads on from the start in growing pieces until the zero byte shows up.
    std::optional<QByteArrayView> Text() override
    {
        qint64 piece = 64 * 1024;
        qsizetype searched = 0;
        for (;;) {
            const qsizetype held = m_head.size();
            if (const void* zero = std::memchr(m_head.constData() + searched, 0, size_t(held - searched)))
                return QByteArrayView(m_head.constData(), static_cast<const char*>(zero) - m_head.constData());
            searched = held;
            const qint64 more = std::min(piece, m_size - held);
            if (more <= 0)
                return std::nullopt;
            m_head.resize(held + qsizetype(more));
            if (!ReadAt(held, m_head.data() + held, more))
                return std::nullopt;
            piece *= 2;
        }
    }
    qint64 Size() const override { return m_size; }
    bool ReadAt(qint64 offset, void* into, qint64 n) override
    {
        return m_file.seek(offset) && m_file.read(static_cast<char*>(into), n) == n;
    }

private:
    QFile& m_file;
    qint64 m_size;
    QByteArray m_head;
};

// Takes the bitmap from the n bytes at offset, the image block of the file.
ImageBlock ReadImage(DocumentSource& source, qint64 offset, qint64 n, CMyImage& image)
{
    BitmapInfoHeader header;
    if (n < qint64(sizeof header) || !source.ReadAt(offset, &header, sizeof header))
        return ImageBlock::Damaged;
    if (!HeaderFits(header, n))
        return ImageBlock::Damaged;
    if (const char* memory = source.Memory())
        return image.CopyFrom(memory + offset, size_t(n)) ? ImageBlock::Read : ImageBlock::Unreadable;
    if (header.size != sizeof header)
        return ImageBlock::Unreadable;

    const int64_t packed = CMyImage::PackedSize(&header);
    if (CreateMatches(header) && image.CreateUnfilled(header.width, header.height, header.bitCount)
        && image.PackedBytes() == packed) {
        if (!source.ReadAt(offset, image.Header(), packed)) {
            image.Clear();
            return ImageBlock::Damaged;
        }
        // The file may have changed since its header was read: the layout must still be the one made.
        if (std::memcmp(image.Header(), &header, sizeof header) != 0) {
            image.Clear();
            return ImageBlock::Damaged;
        }
        image.UpdateMasks();
        return ImageBlock::Read;
    }
    // Other layouts (masks, short colour tables) go through a block of their own.
    QByteArray block(qsizetype(packed), Qt::Uninitialized);
    if (!source.ReadAt(offset, block.data(), packed))
        return ImageBlock::Damaged;
    return image.CopyFrom(block.constData(), size_t(packed)) ? ImageBlock::Read : ImageBlock::Unreadable;
}

} // namespace

bool CDoc::Write(const QString& path) const
{
    if (!CurrentImage() || CurrentImage()->IsEmpty())
        return false;
    // Written aside and renamed over the target, so a failed save keeps the previous file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteTo(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CDoc::WriteTo(QIODevice& device) const
{
    const CMyImage* image = CurrentImage();
    if (!image || image->IsEmpty())
        return false;
    const int64_t imageBytes = image->PackedBytes();
    QByteArray bytes;
    try {
        QString text;
        text.reserve(64 + qsizetype(m_shapes.size()) * 160);
        text += u'<' + QString::fromUtf16(kRootName) + QStringLiteral(">\n<image><size>") +
                QString::number(imageBytes) + QStringLiteral("</size></image>\n");
        for (const auto& shape : m_shapes)
            text += shape->WriteXml();
        text += QStringLiteral("</") + QString::fromUtf16(kRootName) + QStringLiteral(">\n");
        bytes = ToCp1252Xml(text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A zero inside a text would end the XML early and make the file unreadable.
    bytes.replace('\0', '?');
    return device.write(bytes) == bytes.size() && device.write("", 1) == 1 && image->WriteBottomUp(device);
}

bool CDoc::Read(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Clear();
        return false;
    }
    FileSource source(file);
    return ReadFrom(source);
}

bool CDoc::StartsAsDocument(QByteArrayView head)
{
    for (const char16_t* root : {kRootName, kLegacyRootName}) {
        const QByteArray tag = '<' + QString::fromUtf16(root).toLatin1() + '>';
        if (head.startsWith(tag))
            return true;
    }
    return false;
}

bool CDoc::ReadBytes(QByteArrayView bytes)
{
    MemorySource source(bytes);
    return ReadFrom(source);
}

bool CDoc::ReadFrom(DocumentSource& source)
{
    const ChangeScope scope(*this);
    bool ok = false;
    try {
        ok = ReadDocument(source);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok)
        Clear();
    return ok;
}

bool CDoc::ReadDocument(DocumentSource& source)
{
    const std::optional<QByteArrayView> text = source.Text();
    if (!text)
        return false;

    CXML xml;
    if (!xml.Parse(FromCp1252(*text)))
        return false;
    const CXMLElement& root = xml.m_root;
    const bool legacy = root.m_name == kLegacyRootName;
    if (!legacy && root.m_name != kRootName)
        return false;

    // Shapes are gathered first and put on the page together: nothing changes in the
    // document until the whole text has been read.
    std::vector<std::unique_ptr<CShape>> shapes;
    int imageBytes = 0;
    for (const auto& node : root.m_children) {
        if (node->m_kind != CXMLNode::Element)
            continue;
        const auto& element = static_cast<const CXMLElement&>(*node);
        if (element.m_name == u"image") {
            if (!element.m_children.empty() && element.m_children.front()->m_kind == CXMLNode::Element) {
                const auto& first = static_cast<const CXMLElement&>(*element.m_children.front());
                if (first.m_name == u"size")
                    imageBytes = ReadInt(first.GetText());
            }
        } else if (element.m_name == u"legend") {
            LegendShapes legend;
            if (!ReadLegend(element, legend))
                return false;
            shapes.push_back(std::move(legend.box));
            shapes.push_back(std::move(legend.arrow));
        } else if (auto shape = CreateShape(element.m_name)) {
            if (!shape->ReadXml(element))
                return false;
            shapes.push_back(std::move(shape));
        }
    }

    // The image block is the last imageBytes bytes, after the zero byte; one that does not
    // fit there, or holds less than its header announces, makes the file damaged.
    std::unique_ptr<CMyImage> image;
    if (imageBytes != 0) {
        const qint64 available = source.Size() - text->size() - 1;
        if (imageBytes < 0 || imageBytes > available)
            return false;
        image = std::make_unique<CMyImage>();
        switch (ReadImage(source, source.Size() - imageBytes, imageBytes, *image)) {
        case ImageBlock::Damaged:
            return false;
        case ImageBlock::Unreadable:
            image.reset(); // a bitmap of a kind CMyImage does not take: no image
            break;
        case ImageBlock::Read:
            break;
        }
    }

    m_shapes.reserve(m_shapes.size() + shapes.size());
    for (auto& shape : shapes)
        m_shapes.push_back(std::move(shape));
    Changed(DocChange::Shapes | DocChange::Selection);
    if (image)
        PushImage(std::move(image));
    RefreshMeasurements();

    // Older documents give the scale's length relative to the image's diagonal. A scale
    // without that value keeps the segment it was read with.
    if (legacy && m_scale && m_scale->relative >= 0) {
        const CMyImage* current = CurrentImage();
        std::optional<QSize> imageSize;
        if (current && !current->IsEmpty())
            imageSize = QSize(current->Width(), current->Height());
        m_scale->ApplyRelative(imageSize);
        RefreshMeasurements();
    }
    return true;
}
