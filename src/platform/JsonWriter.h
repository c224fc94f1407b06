#pragma once
#include <QString>

// Writes JSON text with members in the order they are given (readers of the
// command-line tool's output see fields in the order of its documentation).
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the current object.
    void Key(const QString& name);
    void String(const QString& text);
    void Integer(long long value);
    void Real(double value);
    void Bool(bool value);
    void Null();

    const QString& Text() const { return m_text; }

private:
    void BeforeValue();

    QString m_text;
    bool m_needComma = false;
};
