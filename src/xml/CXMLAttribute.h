#pragma once
#include "xml/CXMLNode.h"

#include <QString>

// One name="value" pair of a start tag; the value is what stands between the quotes, with
// its numeric character references decoded and everything else as written.
class CXMLAttribute : public CXMLNode {
public:
    CXMLAttribute() : CXMLNode(Attribute) {}

    QString m_name;
    QString m_value;
};
