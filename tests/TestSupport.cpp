#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

QString DataPath(const QString& relative)
{
    return QStringLiteral(ZELVIO_TEST_DATA "/") + relative;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

bool SetWrittenTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

QString CsvWithoutDates(const QString& table, const QDateTime& written)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"));
    QStringList lines = table.split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const qsizetype comma = lines[i].lastIndexOf(u',');
        const QString date = lines[i].mid(comma + 1);
        EXPECT_TRUE(iso.match(date).hasMatch()) << date.toStdString();
        EXPECT_EQ(QDateTime::fromString(date, Qt::ISODate), written) << date.toStdString();
        lines[i] = lines[i].left(comma + 1) + QStringLiteral("DATE");
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::unique_ptr<CScale> MakeScale(int objective, double size)
{
    auto scale = std::make_unique<CScale>();
    scale->objective = objective;
    scale->size = size;
    scale->unit = QStringLiteral("µm");
    scale->SetFrame(150, 400, 100, 0);
    scale->UpdateObjectiveLabel();
    scale->UpdateLabel();
    return scale;
}

TrapPipe::TrapPipe(const QString& path, std::chrono::milliseconds patience)
    : m_path(QFile::encodeName(path)), m_made(mkfifo(m_path.constData(), 0600) == 0)
{
    if (!m_made)
        return;
    m_writer = std::thread([this, patience] {
        std::unique_lock lock(m_mutex);
        if (m_stop.wait_for(lock, patience, [this] { return m_stopping; }))
            return;
        // Opening for writing without waiting succeeds only while someone reads.
        while (!m_stopping) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_freed = true;
                ::close(fd);
            }
            m_stop.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; });
        }
    });
}

TrapPipe::~TrapPipe()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    if (m_made)
        ::unlink(m_path.constData());
}

} // namespace TestSupport
