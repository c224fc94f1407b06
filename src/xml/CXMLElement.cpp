#include "xml/CXMLElement.h"

#include "xml/CXMLText.h"

CXMLElement::~CXMLElement()
{
    // Children first, then attributes, each front to back; the name goes last with the members.
    for (auto& child : m_children)
        child.reset();
    for (auto& attribute : m_attributes)
        attribute.reset();
}

QString CXMLElement::GetText() const
{
    QString text;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const CXMLNode* child = m_children[i].get();
        if (child->m_kind != Text)
            continue;
        if (i != 0)
            text += QLatin1Char(' ');
        // Appending to a null string shares the child's text: a leaf's GetText copies nothing.
        text += static_cast<const CXMLText*>(child)->m_text;
    }
    return text;
}
