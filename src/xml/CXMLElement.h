#pragma once
#include "xml/CXMLAttribute.h"
#include "xml/CXMLNode.h"

#include <QString>
#include <memory>
#include <vector>

// An element with its child elements and texts in document order, and its attributes.
class CXMLElement : public CXMLNode {
public:
    CXMLElement() : CXMLNode(Element) {}
    ~CXMLElement() override;

    // The texts of the text children in order, each one after position 0 preceded by a blank.
    QString GetText() const;

    QString m_name;
    std::vector<std::unique_ptr<CXMLNode>> m_children;         // elements and texts only
    std::vector<std::unique_ptr<CXMLAttribute>> m_attributes;  // duplicates kept
};
