// The document file: the XML text of the shapes in Windows-1252, a zero byte, then the
// current image as a packed bitmap whose size the text gives.
#include "document/CDoc.h"

#include "platform/Cp1252.h"
#include "shapes/CScale.h"
#include "shapes/ShapeFactory.h"
#include "shapes/ShapeValues.h"
#include "xml/CXML.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>
#include <new>

namespace {

constexpr char16_t kRootName[] = u"Zelvio";
constexpr char16_t kLegacyRootName[] = u"Sorvik";

// Whether the last n bytes hold the whole bitmap their header announces, at a size an
// image may have. A header of another kind is left to CMyImage, which refuses it.
bool ImageBlockFits(const char* block, qsizetype n)
{
    BitmapInfoHeader header;
    if (n < qsizetype(sizeof header))
        return false;
    std::memcpy(&header, block, sizeof header);
    if (header.size != sizeof header)
        return true;
    if (header.width <= 0 || header.height == 0
        || !CMyImage::WithinLimits(header.width, DibRowCount(header), header.bitCount))
        return false;
    const int64_t packed = CMyImage::PackedSize(&header);
    return packed >= 0 && packed <= n;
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
        bytes = ToCp1252(text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A zero inside a text would end the XML early and make the file unreadable.
    bytes.replace('\0', '?');
    return device.write(bytes) == bytes.size() && device.write("", 1) == 1
           && device.write(reinterpret_cast<const char*>(image->PackedData()), imageBytes) == imageBytes;
}

bool CDoc::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        return false;
    }
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return ReadBytes(bytes);
}

bool CDoc::ReadBytes(QByteArrayView bytes)
{
    bool ok = false;
    try {
        ok = ReadDocument(bytes);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok)
        Clear();
    return ok;
}

bool CDoc::ReadDocument(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    const char* zero = size > 0 ? static_cast<const char*>(std::memchr(data, 0, size_t(size))) : nullptr;
    if (!zero)
        return false;
    const qsizetype textLength = zero - data;

    CXML xml;
    if (!xml.Parse(FromCp1252(bytes.first(textLength))))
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
        const qsizetype available = size - textLength - 1;
        if (imageBytes < 0 || imageBytes > available)
            return false;
        const char* block = data + (size - imageBytes);
        if (!ImageBlockFits(block, imageBytes))
            return false;
        image = std::make_unique<CMyImage>();
        // A bitmap of a kind CMyImage does not take leaves the page without image.
        if (!image->CopyFrom(block, size_t(imageBytes)))
            image.reset();
    }

    m_shapes.reserve(m_shapes.size() + shapes.size());
    for (auto& shape : shapes)
        m_shapes.push_back(std::move(shape));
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
    Repaint();
    return true;
}
