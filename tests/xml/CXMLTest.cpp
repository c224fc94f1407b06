#include "xml/CXML.h"
#include "xml/CXMLText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

using namespace std::literals;

namespace {

// The tree as a compact string: name{attr=value;...}(child,...), texts in double quotes.
QString Dump(const CXMLElement& element)
{
    // Recurses through the children in order and adds braces or brackets when there is something
    // to put in them, so an empty element is its bare name. Texts and values go in unescaped, and
    // the expected strings must be written the same way.
    QString out = element.m_name;
    if (!element.m_attributes.empty()) {
        out += u'{';
        for (size_t i = 0; i < element.m_attributes.size(); ++i) {
            const CXMLAttribute& attribute = *element.m_attributes[i];
            EXPECT_EQ(attribute.m_kind, CXMLNode::Attribute);
            if (i)
                out += u';';
            out += attribute.m_name + u'=' + attribute.m_value;
        }
        out += u'}';
    }
    if (!element.m_children.empty()) {
        out += u'(';
        for (size_t i = 0; i < element.m_children.size(); ++i) {
            const CXMLNode* child = element.m_children[i].get();
            if (i)
                out += u',';
            // The kind decides which cast is valid, so it is tested before either one.
            if (child->m_kind == CXMLNode::Element)
                out += Dump(*static_cast<const CXMLElement*>(child));
            else if (child->m_kind == CXMLNode::Text)
                out += u'"' + static_cast<const CXMLText*>(child)->m_text + u'"';
            else
                ADD_FAILURE() << "child of kind " << child->m_kind;
        }
        out += u')';
    }
    return out;
}

// A view has its own length, so a case can hold U+0000 inside its text.
struct ParseCase {
    std::u16string_view text;
    std::u16string_view tree; // empty: the parse must fail
};

TEST(CXML, AcceptsAndBuildsTree)
{
    const ParseCase cases[] = {
        {u"  <a/>  ", u"a"},
        {u"\r\n\t<a></a>\n", u"a"},
        {u"< a\t></ a >", u"a"},
        // Declarations and comments around the root leave no node.
        {u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<!-- made by hand -->\n"
         u"<!DOCTYPE Zelvio [\n  <!ELEMENT Zelvio ANY>\n  <!ATTLIST Zelvio v CDATA \"1\">\n]  >\n"
         u"<Zelvio/>\n<!-- after -->\n<?pi after?>",
         u"Zelvio"},
        {u"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", u"a"},
        {u"<!--><a/>", u"a"}, // the comment's "-->" may overlap its opening
        {u"<a/><!-- - -- --->", u"a"},
        // No text node for white space between tags.
        {u"<r>\n    <b>1</b>\n    <b>2</b>\n</r>", u"r(b(\"1\"),b(\"2\"))"},
        {u"<r> <!-- c --> <?p?> <![CDATA[ z ]]> </r>", u"r"},
        {u"<a>  x &lt; y  </a>", u"a(\"x < y\")"},
        // Comments and CDATA sections are cut out of a text run; other markup ends it.
        {u"<a>x<!-- c -->y</a>", u"a(\"xy\")"},
        {u"<a>x<![CDATA[z]]>y</a>", u"a(\"xy\")"},
        {u"<a>x<![CDATA[<b>]]>y</a>", u"a(\"xy\")"},
        {u"<a>x <!-- c --> \n</a>", u"a(\"x\")"},
        {u"<a>&am<!-- c -->p;</a>", u"a(\"&\")"},
        {u"<a>&amp;lt;<!-- c -->&amp;gt;</a>", u"a(\"&lt;&gt;\")"},
        {u"<a>x<?p?>y</a>", u"a(\"x\",\"y\")"},
        {u"<a>x<b/>y<c>z</c> </a>", u"a(\"x\",b,\"y\",c(\"z\"))"},
        // Entities: the five and numeric references, once each, nothing else.
        {u"<a>&lt;&gt;&amp;&apos;&quot;</a>", u"a(\"<>&'\"\")"},
        {u"<a>&amp;quot; &amp;amp;</a>", u"a(\"&quot; &amp;\")"},
        {u"<a>&#38; &nbsp; &LT; &lt &amp</a>", u"a(\"& &nbsp; &LT; &lt &amp\")"},
        // Trailing trim takes iswspace's set; leading skip only the four.
        {u"<a>x\v\f \r\n\t</a>", u"a(\"x\")"},
        {u"<a>\vx y</a>", u"a(\"\vx y\")"},
        {u"<a>x\u00A0</a>", u"a(\"x\u00A0\")"},
        {u"<a>x\u3000\u2028</a>", u"a(\"x\u3000\u2028\")"},
        {u"<a>x &amp; </a>", u"a(\"x &\")"},
        // Attributes: any content, duplicates kept, no blank needed between.
        {u"<a x=\"1\"y=\"<2>\n'\"x=\"\"/>", u"a{x=1;y=<2>\n';x=}"},
        {u"<a  b \t=\r\n \"v\" >t</a>", u"a{b=v}(\"t\")"},
        {u"<a =\"v\"/>", u"a{=v}"},
        {u"<a\nb=\"1\"\n/>", u"a{b=1}"},
        // Case matters only where names are compared.
        {u"<Zelvio><Line/></Zelvio>", u"Zelvio(Line)"},
        // The text ends at the first U+0000.
        {u"<a/>\0<b/>"sv, u"a"},
        {u"<a/>\0"sv, u"a"},
    };
    for (const ParseCase& c : cases) {
        const QStringView text(c.text.data(), qsizetype(c.text.size()));
        CXML xml;
        EXPECT_TRUE(xml.Parse(text)) << text.toString().toStdString();
        EXPECT_EQ(Dump(xml.m_root), QStringView(c.tree.data(), qsizetype(c.tree.size())))
            << text.toString().toStdString();
    }
}

TEST(CXML, DecodesNumericCharacterReferences)
{
    struct Case {
        std::u16string_view content;
        std::u16string_view text;
    };
    const Case cases[] = {
        {u"&#945;&#x3B1;&#x3b1;&#x03B1;&#00945;", u"\u03B1\u03B1\u03B1\u03B1\u03B1"},
        {u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"}, // one reference, one pair
        {u"&#9;&#xA;&#13;x", u"\t\n\rx"},
        // The bounds of what a character may be: the last valid and the first invalid of each.
        {u"&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;", u" \uD7FF\uE000\uFFFD\U00010000\U0010FFFF"},
        {u"&#x1F;&#xD800;&#xDFFF;&#xFFFE;&#xFFFF;&#x110000;&#1114112;&#0;&#x0;",
         u"&#x1F;&#xD800;&#xDFFF;&#xFFFE;&#xFFFF;&#x110000;&#1114112;&#0;&#x0;"},
        // Values that would wrap around to "A" in 32 or 64 bits stay as written.
        {u"&#x100000041;&#4294967361;&#x10000000000000041;&#99999999999999999999999;",
         u"&#x100000041;&#4294967361;&#x10000000000000041;&#99999999999999999999999;"},
        // Malformed: no digits, no ';', an upper-case X, a stray character, a blank.
        {u"&#; &#x; &#x3B1 &#X3B1; &#x3G1; &# 65; &#65", u"&#; &#x; &#x3B1 &#X3B1; &#x3G1; &# 65; &#65"},
        // A character made by decoding never starts another reference.
        {u"&amp;#x3B1; &#38;#x3B1; &#38;amp;", u"&#x3B1; &#x3B1; &amp;"},
        // Across a cut-out comment, as the predefined ones.
        {u"&#x3<!-- c -->B1;", u"\u03B1"},
    };
    for (const Case& c : cases) {
        const QStringView content(c.content.data(), qsizetype(c.content.size()));
        const QString text = QStringLiteral("<a>") + content.toString() + QStringLiteral("</a>");
        CXML xml;
        ASSERT_TRUE(xml.Parse(text)) << text.toStdString();
        EXPECT_EQ(xml.m_root.GetText(), QStringView(c.text.data(), qsizetype(c.text.size()))) << text.toStdString();
    }

    // Attribute values decode the numeric ones only; the predefined ones stay as written.
    const Case attributes[] = {
        {u"A &amp; &#x3A9;mega &#xD800; &#945", u"A &amp; \u03A9mega &#xD800; &#945"},
        {u"&#x22;&#x26;&#x3C;&#x3E;&#34;", u"\"&<>\""},
        {u"&#x26;#x3B1; &#x26;amp;", u"&#x3B1; &amp;"},
        {u"&lt;&quot;&#x3B1", u"&lt;&quot;&#x3B1"},
        {u"", u""},
    };
    for (const Case& c : attributes) {
        const QString text = QStringLiteral("<a b=\"") + QStringView(c.content.data(), qsizetype(c.content.size())).toString() +
                             QStringLiteral("\"/>");
        CXML xml;
        ASSERT_TRUE(xml.Parse(text)) << text.toStdString();
        ASSERT_EQ(xml.m_root.m_attributes.size(), 1u);
        EXPECT_EQ(xml.m_root.m_attributes[0]->m_value, QStringView(c.text.data(), qsizetype(c.text.size())))
            << text.toStdString();
    }
}

TEST(CXML, Rejects)
{
    // An input with a zero fails for what stands before it: a leading zero leaves an empty text,
    // and one after <a>x leaves the element open.
    const std::u16string_view cases[] = {
        u""sv, u"  \r\n\t"sv, u"\0<a/>"sv,
        u"<!-- only a comment -->", u"<?xml version=\"1.0\"?>", u"<!DOCTYPE a>",
        u"\uFEFF<a/>", u"x<a/>", u"<a/>x", u"<a/><b/>", u"<a/>\n<a/>",
        u"</a>", u"<!FOO><a/>", u"<>", u"</>", u"<a", u"<a ", u"<a/", u"<a/ >", u"<a/x>",
        u"<a>", u"<a>x", u"<a>x</a", u"<a><b></a>", u"<a></A>", u"<a></b>", u"<a></>",
        u"<a></a b>", u"<r><a></a x<b/></r>", u"<a></ >", u"<a>x\0</a>"sv,
        // Attributes.
        u"<a b/>", u"<a b>", u"<a b", u"<a b=", u"<a b=1/>", u"<a b='1'/>", u"<a b=\"1/>",
        u"<a b=\"1\"", u"<a b c=\"1\"/>",
        // Unterminated or misplaced markup.
        u"<!-- x <a/>", u"<a><!-- x</a>", u"<a>x<!-- x</a>", u"<a><![CDATA[x</a>",
        u"<a>x<![CDATA[x</a>", u"<a><?p</a>", u"<?xml <a/>", u"<a><!DOCTYPE a></a>",
        u"<a><!ELEMENT a></a>", u"<a>x<!X></a>", u"<!doctype a><a/>",
        u"<!DOCTYPE a", u"<!DOCTYPE a [", u"<!DOCTYPE a [ <!ELEMENT a ANY>",
        u"<!DOCTYPE a [ ] x><a/>", u"<!DOCTYPE a [ ]",
    };
    for (const std::u16string_view& c : cases) {
        const QStringView text(c.data(), qsizetype(c.size()));
        CXML xml;
        EXPECT_FALSE(xml.Parse(text)) << text.toString().toStdString();
    }
    CXML xml;
    EXPECT_FALSE(xml.Parse(QStringView()));
    EXPECT_FALSE(xml.Parse(QString()));
}

TEST(CXML, KeepsWhatWasBuiltBeforeAnError)
{
    CXML xml;
    // The input stops in the start tag of c, after an attribute name without a value. The expected
    // tree has c but not x, so an element must join its parent before its start tag is complete.
    EXPECT_FALSE(xml.Parse(u"<r v=\"1\"><a>1</a><b>2</b><c x"));
    EXPECT_EQ(Dump(xml.m_root), u"r{v=1}(a(\"1\"),b(\"2\"),c)");
}

TEST(CXML, GetText)
{
    // The expected strings fit one rule: the element's own text nodes are joined, and a text that
    // is not the first child gets one space before it. In <a><b/>y</a> the text is the second
    // child, hence the leading space. Text inside child elements is left out.
    struct { std::u16string_view text; std::u16string_view expected; } cases[] = {
        {u"<width>12</width>", u"12"},
        {u"<a/>", u""},
        {u"<a>x<b/>y</a>", u"x y"},
        {u"<a><b/>y</a>", u" y"},
        {u"<a>x<?p?>y<b>z</b></a>", u"x y"},
        {u"<a><b>inner</b></a>", u""},
        {u"<a>x<!-- c -->y</a>", u"xy"},
    };
    for (const auto& c : cases) {
        CXML xml;
        ASSERT_TRUE(xml.Parse(QStringView(c.text.data(), qsizetype(c.text.size()))));
        EXPECT_EQ(xml.m_root.GetText(), QStringView(c.expected.data(), qsizetype(c.expected.size())));
    }
}

QString Nested(int depth)
{
    // Nested(2) gives <e><e></e></e>, so the root counts as level 1.
    return QStringLiteral("<e>").repeated(depth) + QStringLiteral("</e>").repeated(depth);
}

TEST(CXML, NestingIsBounded)
{
    CXML ok;
    EXPECT_TRUE(ok.Parse(Nested(CXML::kMaxDepth)));
    // Walks down the chain of first children to count the levels really built. The cast holds
    // because Nested puts nothing but elements inside elements.
    const CXMLElement* e = &ok.m_root;
    int depth = 1;
    while (!e->m_children.empty()) {
        e = static_cast<const CXMLElement*>(e->m_children[0].get());
        ++depth;
    }
    EXPECT_EQ(depth, CXML::kMaxDepth);

    // The first value tests the boundary itself. With a million levels, recursion without a limit
    // could use up the stack.
    for (int tooDeep : {CXML::kMaxDepth + 1, 1000000}) {
        CXML xml;
        EXPECT_FALSE(xml.Parse(Nested(tooDeep))) << tooDeep;
    }
}

// Gives Load real files to read; gtest builds the fixture anew for each test, and the folder is
// removed with it.
class CXMLLoad : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes)
    {
        // The counter gives a new name per call, so a test that writes in a loop gets file1.xml,
        // file2.xml and so on.
        const QString path = m_dir.filePath(QStringLiteral("file%1.xml").arg(++m_count));
        // The destructor flushes and closes the file on return, before the caller can pass the
        // path to Load.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(CXMLLoad, ReadsWindows1252)
{
    CXML xml;
    // 0x80 and 0x9C tell windows-1252 from Latin-1, which has control characters there instead of
    // the euro sign and the oe ligature. The c after \xC9 is written as \x63 because a plain c is
    // a hex digit and would be taken into the escape.
    ASSERT_TRUE(xml.Load(Write("<?xml version=\"1.0\"?>\r\n<Zelvio>\r\n"
                               "<scale unit=\"\xB5m\"><name>\xC9\x63helle \x80 \x9C</name></scale>\r\n"
                               "</Zelvio>\r\n")));
    // The line breaks around scale must leave no text node. Index 0 below relies on this check,
    // which ends the test if it fails.
    ASSERT_EQ(xml.m_root.m_children.size(), 1u);
    const auto* scale = static_cast<const CXMLElement*>(xml.m_root.m_children[0].get());
    EXPECT_EQ(Dump(*scale), QStringLiteral(u"scale{unit=\u00B5m}(name(\"\u00C9chelle \u20AC \u0153\"))"));
}

TEST_F(CXMLLoad, AcceptsOrRefusesBytes)
{
    // Arrays with a zero byte get an explicit length, since QByteArray would otherwise stop at the
    // first zero. As in Parse, a zero ends the text: what follows it does not matter, and a
    // leading one leaves nothing to parse.
    struct { QByteArray bytes; bool ok; } cases[] = {
        {"<a/>", true},
        // A document: the text, a zero byte, then the binary image block.
        {QByteArray("<Zelvio/>\n\0<junk\xFF\0\x01", 17), true},
        {QByteArray("<a/>\0", 5), true},
        {"", false},
        {QByteArray("\0<a/>", 5), false},
        {"\xEF\xBB\xBF<a/>", false},                    // UTF-8 byte-order mark
        {QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), false}, // UTF-16 with its mark
        {"<a>", false},
    };
    for (const auto& c : cases) {
        CXML xml;
        // Shown as hex because the bytes may hold zeros and characters that do not print.
        EXPECT_EQ(xml.Load(Write(c.bytes)), c.ok) << c.bytes.toHex().toStdString();
    }
}

TEST_F(CXMLLoad, RefusesWhatCannotBeRead)
{
    CXML xml;
    EXPECT_FALSE(xml.Load(m_dir.filePath(QStringLiteral("missing.xml"))));
    EXPECT_FALSE(xml.Load(m_dir.path()));
    EXPECT_FALSE(xml.Load(QString()));
}

} // namespace
