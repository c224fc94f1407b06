#include "platform/DesktopRecent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace DesktopRecent {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kApplication = QStringLiteral("Zelvio");
const QString kExec = QStringLiteral("'zelvio %u'");

QString Stamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// What an earlier entry for the file said, carried into the new one.
struct OldEntry {
    QString added;
    int count = 0;                                 // this program's uses
    std::vector<QXmlStreamAttributes> otherApps;   // the other programs' entries, kept
};

// Reads the entry's subtree (the reader on its start element) into old.
void ReadEntry(QXmlStreamReader& reader, OldEntry& old)
{
    old.added = reader.attributes().value(QLatin1StringView("added")).toString();
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (reader.namespaceUri() == kBookmarkNs && reader.name() == u"application") {
                const QXmlStreamAttributes attributes = reader.attributes();
                if (attributes.value(QLatin1StringView("name")) == kApplication)
                    old.count = attributes.value(QLatin1StringView("count")).toInt();
                else
                    old.otherApps.push_back(attributes);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

void WriteEntry(QXmlStreamWriter& writer, const QString& href, const QString& mimeType, const OldEntry& old,
                const QString& now)
{
    writer.writeStartElement(QStringLiteral("bookmark"));
    writer.writeAttribute(QStringLiteral("href"), href);
    writer.writeAttribute(QStringLiteral("added"), old.added.isEmpty() ? now : old.added);
    writer.writeAttribute(QStringLiteral("modified"), now);
    writer.writeAttribute(QStringLiteral("visited"), now);
    writer.writeStartElement(QStringLiteral("info"));
    writer.writeStartElement(QStringLiteral("metadata"));
    writer.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    writer.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), mimeType);
    writer.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    for (const QXmlStreamAttributes& app : old.otherApps) {
        writer.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
        writer.writeAttributes(app);
    }
    writer.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
    writer.writeAttribute(QStringLiteral("name"), kApplication);
    writer.writeAttribute(QStringLiteral("exec"), kExec);
    writer.writeAttribute(QStringLiteral("modified"), now);
    writer.writeAttribute(QStringLiteral("count"), QString::number(old.count + 1));
    writer.writeEndElement(); // applications
    writer.writeEndElement(); // metadata
    writer.writeEndElement(); // info
    writer.writeEndElement(); // bookmark
}

} // namespace

QString ListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/recently-used.xbel");
}

QString AddFile(const QString& path, const QString& mimeType, const QDateTime& time)
{
    const QString listPath = ListPath();
    const QString href = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString now = Stamp(time);

    QByteArray existing;
    if (QFile file(listPath); file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: %2").arg(listPath, file.errorString());
        existing = file.readAll();
    }
    if (!QDir().mkpath(QFileInfo(listPath).absolutePath()))
        return QStringLiteral("%1: cannot make its folder").arg(listPath);

    QByteArray written;
    QXmlStreamWriter writer(&written);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    OldEntry old;
    if (existing.isEmpty()) {
        writer.writeStartElement(QStringLiteral("xbel"));
        writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writer.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
        writer.writeNamespace(kMimeNs, QStringLiteral("mime"));
        WriteEntry(writer, href, mimeType, old, now);
        writer.writeEndElement();
    } else {
        // Everything is copied as it stands but this file's entry, written anew last.
        QXmlStreamReader reader(existing);
        int depth = 0;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::EndDocument ||
                token == QXmlStreamReader::Invalid)
                continue;
            if (token == QXmlStreamReader::StartElement && depth == 1 && reader.name() == u"bookmark" &&
                reader.attributes().value(QLatin1StringView("href")) == href) {
                ReadEntry(reader, old);
                continue;
            }
            if (token == QXmlStreamReader::Characters && reader.isWhitespace())
                continue; // the writer lays the file out again
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            if (token == QXmlStreamReader::EndElement && --depth == 0) {
                if (reader.name() != u"xbel")
                    return QStringLiteral("%1: not a list of recent files").arg(listPath);
                WriteEntry(writer, href, mimeType, old, now);
            }
            writer.writeCurrentToken(reader);
        }
        // A damaged list is left as it is rather than replaced by what could be read of it.
        if (reader.hasError())
            return QStringLiteral("%1: %2").arg(listPath, reader.errorString());
    }
    writer.writeEndDocument();

    QSaveFile out(listPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.commit())
        return QStringLiteral("%1: %2").arg(listPath, out.errorString());
    return {};
}

} // namespace DesktopRecent
