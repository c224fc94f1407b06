#include "TestSupport.h"

#include <QFile>
#include <QtEndian>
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
    // An unreadable file gives the same empty array as an empty one, so callers cannot tell them
    // apart.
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

namespace {

uint32_t Big32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The TIFF structure the file's EXIF lies in.
QByteArray ExifStructure(const QByteArray& file)
{
    if (file.startsWith("\xff\xd8")) {
        for (qsizetype at = 2; at + 4 <= file.size() && uchar(file[at]) == 0xFF;) {
            const uchar marker = uchar(file[at + 1]);
            if (marker == 0xDA) // the picture's data: no segment follows
                break;
            const qsizetype length = qFromBigEndian<quint16>(file.constData() + at + 2);
            const QByteArray segment = file.mid(at + 4, length - 2);
            if (marker == 0xE1 && segment.startsWith(QByteArray("Exif\0\0", 6)))
                return segment.mid(6);
            at += 2 + length;
        }
        return {};
    }
    if (file.startsWith("\x89PNG\r\n\x1a\n")) {
        for (qsizetype at = 8; at + 12 <= file.size();) {
            const qsizetype length = Big32(file, at);
            const QByteArray type = file.mid(at + 4, 4);
            if (type == "IDAT") // readers look for it before the picture only
                break;
            if (type == "eXIf")
                return file.mid(at + 8, length);
            at += 12 + length;
        }
        return {};
    }
    return file.startsWith("II*") || file.startsWith("MM") ? file : QByteArray();
}

} // namespace

std::map<int, QByteArray> ReadExif(const QString& path)
{
    std::map<int, QByteArray> tags;
    const QByteArray tiff = ExifStructure(ReadAll(path));
    if (tiff.isEmpty())
        return tags;
    if (!tiff.startsWith(QByteArray("II*\0", 4))) {
        tags[-1] = "not a little-endian TIFF header";
        return tags;
    }
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(tiff.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(tiff.constData() + at); };
    std::vector<qsizetype> directories{qsizetype(u32(4))};
    for (size_t d = 0; d < directories.size() && d < 2; ++d) {
        const qsizetype at = directories[d];
        if (at < 8 || at + 2 > tiff.size()) {
            tags[-1] = "directory out of bounds";
            return tags;
        }
        const int count = u16(at);
        int lastTag = -1;
        for (int i = 0; i < count; ++i) {
            const qsizetype entry = at + 2 + 12 * qsizetype(i);
            if (entry + 12 > tiff.size()) {
                tags[-1] = "entry out of bounds";
                return tags;
            }
            const int tag = u16(entry), type = u16(entry + 2);
            const qsizetype values = u32(entry + 4);
            if (tag <= lastTag)
                tags[-1] = "tags out of order";
            lastTag = tag;
            const qsizetype size = values * (type == 5 ? 8 : type == 4 ? 4 : type == 3 ? 2 : 1);
            const qsizetype from = size <= 4 ? entry + 8 : qsizetype(u32(entry + 8));
            if (from + size > tiff.size()) {
                tags[-1] = "value out of bounds";
                return tags;
            }
            QByteArray& text = tags[tag];
            if (type == 2) {
                if (size == 0 || tiff[from + size - 1] != '\0')
                    tags[-1] = "text without its NUL";
                text = tiff.mid(from, size).chopped(size > 0 ? 1 : 0);
            } else if (type == 3 && values == 1) {
                text = QByteArray::number(u16(from));
            } else if (type == 4 && values == 1) {
                text = QByteArray::number(u32(from));
            } else if (type == 5 && values == 1) {
                text = QByteArray::number(u32(from)) + '/' + QByteArray::number(u32(from + 4));
            } else {
                text = tiff.mid(from, size);
            }
            if (tag == 0x8769)
                directories.push_back(qsizetype(u32(from)));
        }
    }
    return tags;
}

} // namespace TestSupport
