// Feeds arbitrary bytes to the XML parser: as Windows-1252 text, the way CXML::Load reads
// files, and, when the size allows, as raw UTF-16 to reach characters beyond 0xFF.
#include "platform/Cp1252.h"
#include "xml/CXML.h"
#include "xml/CXMLText.h"

#include <cstdint>
#include <cstring>

namespace {

// Touches every node so that a dangling or half-built one would show.
size_t Walk(const CXMLElement& element)
{
    size_t sum = size_t(element.m_name.size()) + size_t(element.GetText().size());
    for (const auto& attribute : element.m_attributes)
        sum += size_t(attribute->m_name.size() + attribute->m_value.size());
    for (const auto& child : element.m_children) {
        if (child->m_kind == CXMLNode::Element)
            sum += Walk(*static_cast<const CXMLElement*>(child.get()));
        else if (child->m_kind == CXMLNode::Text)
            sum += size_t(static_cast<const CXMLText*>(child.get())->m_text.size());
        else
            __builtin_trap();
    }
    return sum;
}

void ParseAndWalk(QStringView text)
{
    CXML xml;
    const bool ok = xml.Parse(text);
    volatile size_t sink = Walk(xml.m_root) + ok;
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const char* zero = static_cast<const char*>(std::memchr(bytes.data(), 0, size));
    ParseAndWalk(FromCp1252(zero ? bytes.first(zero - bytes.data()) : bytes));

    if (size % 2 == 0 && size > 0) {
        QString wide(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(wide.data(), data, size);
        ParseAndWalk(wide);
    }
    return 0;
}
