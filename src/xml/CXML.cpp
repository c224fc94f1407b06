#include "xml/CXML.h"

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "xml/CXMLText.h"

#include <QFile>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <string_view>

namespace {

enum class Markup { StartTag, EndTag, Comment, ProcessingInstruction, CData, Doctype, Unknown };

// The white space skipped between markup: exactly these four.
inline bool IsSkippable(char16_t c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

// What ends a name. Every one of them is at most '>', so most name characters leave at the first test.
inline bool EndsName(char16_t c)
{
    if (c > u'>')
        return false;
    switch (c) {
    case u' ': case u'\r': case u'\n': case u'\t':
    case u'"': case u'<': case u'/': case u'>': case u'=':
        return true;
    default:
        return false;
    }
}

// iswspace in the "C" locale: space and \t \n \v \f \r, nothing beyond ASCII.
inline bool IsTrailingSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The code point of a numeric character reference whose text after "&#" starts rest, with
// the length consumed up to and including its ';'; nothing when it is malformed or names no
// character XML allows (U+0000, most controls, surrogates, U+FFFE, U+FFFF, beyond U+10FFFF).
std::optional<std::pair<char32_t, qsizetype>> NumericReference(std::u16string_view rest)
{
    const bool hex = !rest.empty() && rest[0] == u'x';
    qsizetype i = hex ? 1 : 0;
    const qsizetype digitsBegin = i;
    char32_t value = 0;
    for (; i < qsizetype(rest.size()); ++i) {
        const char16_t c = rest[size_t(i)];
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Saturate past the last code point, so long runs of digits cannot wrap around.
        value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + char32_t(digit);
    }
    if (i == digitsBegin || i >= qsizetype(rest.size()) || rest[size_t(i)] != u';')
        return std::nullopt;
    const bool allowed = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                         (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
    if (!allowed)
        return std::nullopt;
    return std::pair{value, i + 1};
}

// Decodes references in one pass: the five predefined ones when asked, and numeric character
// references; dst may be src (the text only shrinks: even "&#x10000;" is longer than its pair).
// A malformed reference stays as written.
qsizetype DecodeEntities(const char16_t* src, const char16_t* end, char16_t* dst, bool predefined = true)
{
    char16_t* out = dst;
    while (src < end) {
        char16_t c = *src++;
        if (c == u'&') {
            const std::u16string_view rest(src, static_cast<size_t>(end - src));
            if (rest.starts_with(u"#")) {
                if (const auto reference = NumericReference(rest.substr(1))) {
                    src += 1 + reference->second;
                    const char32_t codePoint = reference->first;
                    if (codePoint >= 0x10000) {
                        *out++ = char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
                        c = char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
                    } else {
                        c = char16_t(codePoint);
                    }
                }
            } else if (predefined) {
                if (rest.starts_with(u"lt;")) {
                    c = u'<';
                    src += 3;
                } else if (rest.starts_with(u"gt;")) {
                    c = u'>';
                    src += 3;
                } else if (rest.starts_with(u"amp;")) {
                    src += 4;
                } else if (rest.starts_with(u"apos;")) {
                    c = u'\'';
                    src += 5;
                } else if (rest.starts_with(u"quot;")) {
                    c = u'"';
                    src += 5;
                }
            }
        }
        *out++ = c;
    }
    return out - dst;
}

QString DecodedText(const char16_t* begin, const char16_t* end, bool predefined = true)
{
    const qsizetype length = end - begin;
    const qsizetype amp = QStringView(begin, length).indexOf(u'&');
    if (amp < 0)
        return QString(reinterpret_cast<const QChar*>(begin), length);
    QString text(length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    std::memcpy(out, begin, amp * sizeof(char16_t));
    text.truncate(amp + DecodeEntities(begin + amp, end, out + amp, predefined));
    return text;
}

// Scans one text with a moving pointer; every method leaves m_p after what it consumed.
class Parser {
public:
    Parser(const char16_t* begin, const char16_t* end) : m_p(begin), m_end(end) {}

    bool ParseDocument(CXMLElement& root)
    {
        SkipWhite();
        if (AtEnd())
            return false;
        bool haveRoot = false;
        while (Peek() == u'<') {
            const Markup kind = Classify();
            switch (kind) {
            case Markup::StartTag:
                // A second root element is refused. The root counts as depth 1 for the nesting
                // limit.
                if (haveRoot || !ParseElement(root, 1))
                    return false;
                haveRoot = true;
                break;
            case Markup::Comment:
            case Markup::ProcessingInstruction:
            case Markup::CData:
                if (!SkipMarkup(kind))
                    return false;
                break;
            case Markup::Doctype:
                if (!SkipDoctype())
                    return false;
                break;
            default:
                return false;
            }
            SkipWhite();
            // The one good way out: the text is used up and a root was seen. Text holding only
            // comments fails here, and characters outside the root end the loop and fail below.
            if (AtEnd())
                return haveRoot;
        }
        return false;
    }

private:
    bool AtEnd() const { return m_p == m_end; }
    // The zero returned at the end cannot be mistaken for content, because Parse cuts the text at
    // its first zero character.
    char16_t Peek() const { return m_p < m_end ? *m_p : u'\0'; }

    void SkipWhite()
    {
        while (m_p < m_end && IsSkippable(*m_p))
            ++m_p;
    }

    void SkipName()
    {
        while (m_p < m_end && !EndsName(*m_p))
            ++m_p;
    }

    // Pointer to the first c at or after from, or null.
    const char16_t* Find(const char16_t* from, char16_t c) const
    {
        const qsizetype i = QStringView(from, m_end).indexOf(QChar(c));
        return i < 0 ? nullptr : from + i;
    }

    bool StartsWith(const char16_t* at, std::u16string_view prefix) const
    {
        return std::u16string_view(at, static_cast<size_t>(m_end - at)).starts_with(prefix);
    }

    // At a '<'.
    Markup Classify() const
    {
        // A '<' that ends the text is classed as a start tag, which ParseElement then refuses
        // because no name follows.
        const char16_t next = m_p + 1 < m_end ? m_p[1] : u'\0';
        if (next == u'!') {
            if (StartsWith(m_p, u"<!--"))
                return Markup::Comment;
            if (StartsWith(m_p, u"<![CDATA["))
                return Markup::CData;
            if (StartsWith(m_p, u"<!DOCTYPE"))
                return Markup::Doctype;
            return Markup::Unknown;
        }
        if (next == u'/')
            return Markup::EndTag;
        if (next == u'?')
            return Markup::ProcessingInstruction;
        return Markup::StartTag;
    }

    // Comment, processing instruction or CDATA section at m_p: moves past its terminator.
    bool SkipMarkup(Markup kind)
    {
        // A comment's "-->" is searched from the '<' itself, so "<!-->" is a whole comment.
        const char16_t* from = kind == Markup::Comment ? m_p : m_p + 1;
        // The others are searched from one past the '<', so "<?>" is a whole instruction. What a
        // CDATA section holds is passed over and does not reach the tree.
        const std::u16string_view terminator = kind == Markup::Comment ? u"-->"
            : kind == Markup::CData                                    ? u"]]>"
                                                                       : u"?>";
        const QStringView rest(from, m_end);
        const qsizetype i = rest.indexOf(QStringView(terminator.data(), qsizetype(terminator.size())));
        if (i < 0)
            return false;
        m_p = from + i + terminator.size();
        return true;
    }

    // "<!DOCTYPE ... >" or "<!DOCTYPE ... [ ... ] >"; the internal subset may not hold a ']'.
    bool SkipDoctype()
    {
        const char16_t* q = m_p;
        // Whichever comes first decides: a '>' ends the declaration, a '[' opens the internal
        // subset.
        while (q < m_end && *q != u'[' && *q != u'>')
            ++q;
        if (q == m_end)
            return false;
        if (*q == u'>') {
            m_p = q + 1;
            return true;
        }
        // After the first ']' only white space and the closing '>' are accepted.
        q = Find(q, u']');
        if (!q)
            return false;
        m_p = q + 1;
        SkipWhite();
        if (Peek() != u'>')
            return false;
        ++m_p;
        return true;
    }

    // Names repeat throughout a document: share one string per distinct name.
    QString Name(const char16_t* begin, const char16_t* end)
    {
        const qsizetype length = end - begin;
        // The hash below reads the first and last character, so an empty name has to leave here.
        if (length == 0)
            return QString();
        // "id" gives 2 * 31 + 105 * 7 + 100 = 897, which is slot 1 of 64. Names that fall in the
        // same slot replace each other; that costs a new string but never gives a wrong name,
        // since the whole name is compared.
        const unsigned slot = (unsigned(length) * 31u + begin[0] * 7u + end[-1]) % kNameSlots;
        QString& cached = m_names[slot];
        const QStringView name(begin, length);
        if (cached.size() != length || QStringView(cached) != name)
            cached = name.toString();
        return cached;
    }

    bool ParseElement(CXMLElement& element, int depth)
    {
        // Start tag: the name.
        ++m_p;
        SkipWhite();
        const char16_t first = Peek();
        if (first == u'\0' || first == u'/' || first == u'>')
            return false;
        const char16_t* nameBegin = m_p;
        SkipName();
        if (AtEnd())
            return false;
        element.m_name = Name(nameBegin, m_p);

        // Attributes, each name="value" with no blank needed between them.
        for (;;) {
            SkipWhite();
            if (AtEnd())
                return false;
            if (*m_p == u'/' || *m_p == u'>')
                break;
            const char16_t* attrBegin = m_p;
            SkipName();
            if (AtEnd() || *m_p == u'/' || *m_p == u'>')
                return false;
            const char16_t* attrEnd = m_p;
            SkipWhite();
            if (Peek() != u'=')
                return false;
            ++m_p;
            SkipWhite();
            if (Peek() != u'"')
                return false;
            const char16_t* valueBegin = m_p + 1;
            const char16_t* valueEnd = Find(valueBegin, u'"');
            if (!valueEnd)
                return false;
            auto attribute = std::make_unique<CXMLAttribute>();
            attribute->m_name = Name(attrBegin, attrEnd);
            // Numeric references only: values used to be written raw, so an "&amp;" in one
            // is meant as those five characters.
            attribute->m_value = DecodedText(valueBegin, valueEnd, false);
            element.m_attributes.push_back(std::move(attribute));
            m_p = valueEnd + 1;
        }

        if (*m_p == u'/') {
            ++m_p;
            if (Peek() != u'>')
                return false;
            ++m_p;
            return true;
        }
        ++m_p; // '>'

        // Content, up to the matching end tag.
        for (;;) {
            SkipWhite();
            if (AtEnd())
                return false;
            if (*m_p != u'<') {
                auto text = std::make_unique<CXMLText>();
                CXMLText& node = *text;
                element.m_children.push_back(std::move(text));
                if (!ParseText(node))
                    return false;
                continue;
            }
            const Markup kind = Classify();
            switch (kind) {
            case Markup::StartTag: {
                if (depth >= CXML::kMaxDepth)
                    return false;
                auto child = std::make_unique<CXMLElement>();
                CXMLElement& node = *child;
                element.m_children.push_back(std::move(child));
                if (!ParseElement(node, depth + 1))
                    return false;
                break;
            }
            case Markup::EndTag: {
                m_p += 2;
                SkipWhite();
                const char16_t c = Peek();
                if (c == u'\0' || c == u'>')
                    return false;
                const char16_t* endBegin = m_p;
                SkipName();
                if (AtEnd())
                    return false;
                const QStringView endName(endBegin, m_p);
                SkipWhite();
                if (Peek() != u'>' || endName != QStringView(element.m_name))
                    return false;
                ++m_p;
                return true;
            }
            case Markup::Comment:
            case Markup::ProcessingInstruction:
            case Markup::CData:
                if (!SkipMarkup(kind))
                    return false;
                break;
            default:
                return false;
            }
        }
    }

    // From a character that is neither skippable white space nor '<' up to the markup that
    // ends the run; comments and CDATA sections inside the run are cut out.
    bool ParseText(CXMLText& node)
    {
        // Start of the piece not yet copied to joined; it moves past each comment or CDATA section
        // that is cut out.
        const char16_t* pieceBegin = m_p;
        QString joined;
        bool split = false;
        for (;;) {
            const char16_t* lt = Find(m_p, u'<');
            // Text has to be followed by markup, at the least the end tag of its element.
            if (!lt)
                return false;
            m_p = lt;
            const Markup kind = Classify();
            // Only these two continue the run. A processing instruction ends it, so "a<?x?>b"
            // makes two text nodes.
            if (kind == Markup::Comment || kind == Markup::CData) {
                joined.append(QStringView(pieceBegin, lt));
                split = true;
                if (!SkipMarkup(kind))
                    return false;
                pieceBegin = m_p;
                continue;
            }
            // The usual case, with nothing cut out, is decoded straight from the source without
            // building joined.
            if (!split) {
                const char16_t* end = lt;
                while (end > pieceBegin && IsTrailingSpace(end[-1]))
                    --end;
                node.m_text = DecodedText(pieceBegin, end);
                return true;
            }
            // A reference may straddle a cut-out comment, so trim and decode the joined text.
            joined.append(QStringView(pieceBegin, lt));
            // "a&l<!--x-->t;b" is joined to "a&lt;b" first and so decodes to "a<b"; decoding piece
            // by piece would miss the reference.
            qsizetype length = joined.size();
            while (length > 0 && IsTrailingSpace(joined.at(length - 1).unicode()))
                --length;
            joined.truncate(length);
            char16_t* data = reinterpret_cast<char16_t*>(joined.data());
            // Decoding in place works because the write position never passes the read position.
            joined.truncate(DecodeEntities(data, data + length, data));
            node.m_text = std::move(joined);
            return true;
        }
    }

    static constexpr unsigned kNameSlots = 64;

    const char16_t* m_p;
    const char16_t* m_end;
    QString m_names[kNameSlots];
};

} // namespace

bool CXML::Load(const QString& path)
{
    if (path.isEmpty())
        return false;
    try {
        QFile file;
        if (!OpenRegularFile(file, path))
            return false;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        file.close();
        // The text is the bytes before the first zero byte.
        const void* zero = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
        const qsizetype length = zero ? static_cast<const char*>(zero) - bytes.constData() : bytes.size();
        return Parse(FromCp1252(QByteArrayView(bytes.constData(), length)));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CXML::Parse(QStringView text)
{
    // The earlier tree goes first, so it is gone even when the new text turns out to be bad.
    m_root.m_name.clear();
    m_root.m_children.clear();
    m_root.m_attributes.clear();
    if (text.isNull())
        return false;
    // The text ends at its first U+0000, as a zero-terminated one would.
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text.truncate(zero);
    try {
        // The parser only borrows the text. Names, values and text nodes are copied out of it, so
        // the tree does not need the text after the return.
        Parser parser(text.utf16(), text.utf16() + text.size());
        return parser.ParseDocument(m_root);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
