#pragma once
#include <QByteArray>
#include <QString>

// Small helpers shared by the test programs.
namespace TestSupport {

// Absolute path of a file below tests/data.
QString DataPath(const QString& relative);

// Whole content of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);

} // namespace TestSupport

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
