#pragma once
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "xml/CXML.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& text : list)
        *os << " \"" << text.toStdString() << '"';
    *os << " }";
}

// Parses one element; the test fails when the text does not parse.
inline std::unique_ptr<CXML> ParseXml(const QString& text)
{
    auto xml = std::make_unique<CXML>();
    EXPECT_TRUE(xml->Parse(text)) << text.toStdString();
    return xml;
}

// Puts the French or English interface texts and decimal separator in place for a test,
// and the previous ones back afterwards.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(bool english) : m_strings(g_strings), m_separator(DecimalSeparator())
    {
        if (english) {
            InstallEnglishStrings();
            SetNumberLocale(QStringLiteral("en-GB"));
        } else {
            g_strings = kFrenchStrings;
            SetNumberLocale(QStringLiteral("fr-FR"));
        }
    }
    ~InterfaceLanguage()
    {
        g_strings = m_strings;
        SetNumberLocale(m_separator == u',' ? QStringLiteral("fr-FR") : QStringLiteral("en-GB"));
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

private:
    StringTable m_strings;
    QChar m_separator;
};

// The box of the pixels darker than the threshold inside the area; empty when none.
inline QRect InkBox(const QImage& image, const QRect& area, int threshold = 128)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < threshold)
                box |= QRect(x, y, 1, 1);
    return box;
}
