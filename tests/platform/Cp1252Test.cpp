#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1252Xml(text), all);

    struct { unsigned char byte; char16_t unicode; } cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019},
        {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
        {0xFF, 0x00FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text.at(c.byte).unicode(), c.unicode) << "byte " << int(c.byte);
}

// The ASCII fast path reads eight bytes at a time: a high byte must be found at any
// offset, including the tail shorter than eight.
TEST(Cp1252, HighByteAtEveryOffset)
{
    for (int length = 1; length <= 24; ++length) {
        for (int at = 0; at < length; ++at) {
            QByteArray bytes(length, 'x');
            bytes[at] = char(0x80);
            QString expected(length, QLatin1Char('x'));
            expected[at] = QChar(0x20AC);
            EXPECT_EQ(FromCp1252(bytes), expected) << "length " << length << " at " << at;
            EXPECT_EQ(ToCp1252Xml(expected), bytes);
        }
    }
}

TEST(Cp1252, CharactersBeyondTheCodePageBecomeReferences)
{
    struct { QString text; QByteArray bytes; } cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("caf\u00E9 \u20AC &<"), QByteArray("caf\xE9 \x80 &<")}, // escaping is the writer's
        {QString(QChar(0x0100)), "&#x100;"},           // Latin Extended-A, not in the code page
        {QString(QChar(0x0080)), "&#x80;"},            // 0x80 holds the euro sign
        {QString(QChar(0x009F)), "&#x9F;"},
        {QStringLiteral("\u03B1\u4E2D"), "&#x3B1;&#x4E2D;"},
        {QStringLiteral("a\U0001F600b"), "a&#x1F600;b"}, // a surrogate pair is one character
        {QStringLiteral("\U0010FFFF"), "&#x10FFFF;"},
        {QString(QChar(0xD83D)), "?"},                 // lone high surrogate at the end
        {QString(QChar(0xDE00)) + u'x', "?x"},         // lone low surrogate
        {QString(QChar(0xD83D)) + u'x', "?x"},         // high surrogate without its partner
        {QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00), "?&#x1F600;"},
        {QString(3, QChar(0)), QByteArray(3, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToCp1252Xml(c.text), c.bytes) << c.text.toStdString();
}

} // namespace
