#pragma once
#include "app/NumberFormat.h"
#include "app/Strings.h"

#include "shapes/CScale.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Small helpers shared by the test programs.
namespace TestSupport {

// Absolute path of a file below tests/data.
QString DataPath(const QString& relative);

// Whole content of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);

// A scale of that objective and size in µm, 100 pixels long, its labels made.
std::unique_ptr<CScale> MakeScale(int objective, double size);

} // namespace TestSupport

// Puts the French or English interface texts and decimal separator in place for a
// test, and the previous ones back afterwards.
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

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
