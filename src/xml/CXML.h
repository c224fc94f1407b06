#pragma once
#include "xml/CXMLElement.h"
#include "xml/CXMLText.h"

#include <QString>
#include <QStringView>

// A parsed XML document: the subset the program's own writers produce, with declarations,
// comments, processing instructions and CDATA sections skipped. Parse once per instance.
class CXML {
public:
    // Elements nested deeper than this make the parse fail rather than exhaust the stack.
    static constexpr int kMaxDepth = 256;

    CXML() = default;
    virtual ~CXML() = default;
    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;

    // Reads the whole file as Windows-1252 text up to its first zero byte, then parses it.
    bool Load(const QString& path);

    // The text ends at its end or at its first U+0000, whichever comes first. A null view
    // fails. On failure the nodes built so far stay in the tree.
    bool Parse(QStringView text);

    CXMLElement m_root;
};
