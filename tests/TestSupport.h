#pragma once
#include "app/NumberFormat.h"
#include "app/Strings.h"

#include "shapes/CScale.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/resource.h>

// Small helpers shared by the test programs.
namespace TestSupport {

// Absolute path of a file below tests/data.
QString DataPath(const QString& relative);

// Whole content of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes a file of that name in the folder; its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// Sets the file's modification time; false when it cannot.
bool SetWrittenTime(const QString& path, const QDateTime& time);

// A measurements table with the date cell, the last of each row, replaced by "DATE" once
// it was checked to be `written` in ISO 8601 (with the local offset, or Z).
QString CsvWithoutDates(const QString& table, const QDateTime& written);

// A scale of that objective and size in µm, 100 pixels long, its labels made.
std::unique_ptr<CScale> MakeScale(int objective, double size);

// The EXIF tags of a JPEG (APP1), PNG (eXIf) or TIFF file, read here without any image
// library: the main directory's and the Exif directory's tags, each as text (ASCII as it
// stands, numbers in decimal, a rational as "n/d", other bytes as they are). Key -1 says
// what was malformed (an entry out of bounds, tags out of order, text without its NUL);
// empty when the file carries no EXIF.
std::map<int, QByteArray> ReadExif(const QString& path);
// A local time as EXIF writes it ("2026:03:05 14:07:09"); such stamps sort as times do.
inline QByteArray ExifStamp(const QDateTime& time)
{
    return time.toLocalTime().toString(u"yyyy:MM:dd HH:mm:ss").toLatin1();
}

// A named pipe made at path for as long as the object lives. Code that opens it for
// reading would wait for good: after `patience` a writer comes and goes, so that such
// an open returns (late, which the test sees) instead of hanging the test program.
class TrapPipe {
public:
    explicit TrapPipe(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~TrapPipe();
    TrapPipe(const TrapPipe&) = delete;
    TrapPipe& operator=(const TrapPipe&) = delete;
    bool Made() const { return m_made; }
    // Whether a reader had to be freed.
    bool Freed() const { return m_freed; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_freed = false;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_writer;
};

// A limit on the size of the files this process writes, for as long as the object lives:
// a write past it is refused as on a full disk.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    rlimit previous{};
};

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
