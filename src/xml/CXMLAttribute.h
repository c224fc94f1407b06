#pragma once
#include "xml/CXMLNode.h"

#include <QString>

// One name="value" pair of a start tag; the value is kept exactly as written between the quotes.
class CXMLAttribute : public CXMLNode {
public:
    CXMLAttribute() : CXMLNode(Attribute) {}

    QString m_name;
    QString m_value;
};
