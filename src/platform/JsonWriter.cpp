/*
 * Builds JSON text by appending to one string, with a single flag for whether a comma must come
 * before the next value. Values set the flag, while an opening bracket or a key clears it. Nesting
 * is not tracked, so the caller pairs each Begin with its End and calls Key before each member's
 * value.
 */
#include "platform/JsonWriter.h"

#include <QLocale>
#include <cmath>

void JsonWriter::BeforeValue()
{
    if (m_needComma)
        m_text += QStringLiteral(", ");
    m_needComma = true;
}

void JsonWriter::BeginObject()
{
    BeforeValue();
    m_text += u'{';
    m_needComma = false;
}

void JsonWriter::EndObject()
{
    m_text += u'}';
    // The closed object is itself a value of whatever encloses it, so a comma is due even after an
    // empty one.
    m_needComma = true;
}

void JsonWriter::BeginArray()
{
    BeforeValue();
    m_text += u'[';
    m_needComma = false;
}

void JsonWriter::EndArray()
{
    m_text += u']';
    m_needComma = true;
}

void JsonWriter::Key(const QString& name)
{
    // String puts the comma before the name and sets the flag, which is cleared again below so
    // that none follows the colon.
    String(name);
    m_text += QStringLiteral(": ");
    m_needComma = false;
}

void JsonWriter::String(const QString& text)
{
    BeforeValue();
    m_text += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': m_text += QStringLiteral("\\\""); break;
        case '\\': m_text += QStringLiteral("\\\\"); break;
        case '\n': m_text += QStringLiteral("\\n"); break;
        case '\r': m_text += QStringLiteral("\\r"); break;
        case '\t': m_text += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                m_text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                m_text += c;
        }
    }
    m_text += u'"';
}

void JsonWriter::Integer(long long value)
{
    BeforeValue();
    m_text += QString::number(value);
}

void JsonWriter::Real(double value)
{
    BeforeValue();
    // JSON has no infinities or NaN.
    m_text += std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    m_text += value ? QStringLiteral("true") : QStringLiteral("false");
}

void JsonWriter::Null()
{
    BeforeValue();
    m_text += QStringLiteral("null");
}
