#pragma once
#include "TestSupport.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "xml/CXML.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable lists in the failure messages (TestSupport.h prints single texts).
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
