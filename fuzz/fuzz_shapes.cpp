// Shape elements from arbitrary bytes: every child of the parsed root is read into the
// shape its name selects, drawn, hit-tested, and its state and element written and read
// back. A state that does not come back the same, or an element that does not settle
// after one write, is a fault.
#include "FuzzSupport.h"

#include "platform/Cp1252.h"
#include "platform/Graphics.h"
#include "shapes/ShapeFactory.h"
#include "xml/CXML.h"

#include <QImage>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<CShape> Reread(const QString& written)
{
    CXML xml;
    if (!xml.Parse(written))
        std::abort(); // what a shape writes must parse
    auto shape = CreateShape(xml.m_root.m_name);
    if (!shape || !shape->ReadXml(xml.m_root))
        std::abort();
    return shape;
}

void Exercise(CShape& shape)
{
    static QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    {
        Graphics graphics(&canvas);
        graphics.SetAntiAlias(true);
        shape.Draw(graphics);
    }
    for (int i = 0; i < CShape::kHandleCount; ++i)
        shape.HitTest(shape.handles[i].anchorX, shape.handles[i].anchorY);

    const QString state = shape.GetState();
    if (!state.isEmpty() && (!shape.SetState(state) || shape.GetState() != state))
        std::abort();

    // The first write may normalise what was read (trimmed texts, dropped extra entries);
    // from then on the element stays the same.
    const QString second = Reread(shape.WriteXml())->WriteXml();
    if (Reread(second)->WriteXml() != second)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    CXML xml;
    if (!xml.Parse(FromCp1252(QByteArrayView(data, qsizetype(size)))))
        return 0;
    for (const auto& node : xml.m_root.m_children) {
        if (node->m_kind != CXMLNode::Element)
            continue;
        const auto& element = static_cast<const CXMLElement&>(*node);
        if (element.m_name == u"legend") {
            LegendShapes legend;
            if (ReadLegend(element, legend)) {
                Exercise(*legend.box);
                Exercise(*legend.arrow);
            }
            continue;
        }
        auto shape = CreateShape(element.m_name);
        if (shape && shape->ReadXml(element))
            Exercise(*shape);
    }
    return 0;
}
