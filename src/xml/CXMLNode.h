#pragma once

// Base of every node of a parsed XML tree; the kind tells readers which derived class it is.
class CXMLNode {
public:
    enum Kind { Unset = -1, Element = 0, Text = 1, Attribute = 2 };

    CXMLNode() = default;
    virtual ~CXMLNode() = default;
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    int m_kind = Unset;

protected:
    explicit CXMLNode(int kind) : m_kind(kind) {}
};
