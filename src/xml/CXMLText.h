#pragma once
#include "xml/CXMLNode.h"

#include <QString>

// A run of character data inside an element, trimmed and with entity references decoded.
class CXMLText : public CXMLNode {
public:
    CXMLText() : CXMLNode(Text) {}

    QString m_text;
};
