#pragma once
#include "xml/CXMLNode.h"

#include <QString>

// A run of character data inside an element, trimmed, with the predefined entity references
// and the numeric character references decoded.
class CXMLText : public CXMLNode {
public:
    CXMLText() : CXMLNode(Text) {}

    QString m_text;
};
