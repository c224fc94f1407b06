#include "DocTesting.h"

#include "document/DocumentFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

QByteArray DocumentBytes()
{
    CDoc doc;
    doc.Clear();
    doc.PushImage(DocTesting::MakeImage(12, 8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.WriteTo(buffer));
    return bytes;
}

QByteArray PngBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return bytes;
}

// A document or a picture is told by its content whatever its name; other files keep
// the kind their name gives.
TEST(DocumentFiles, TheContentTellsDocumentsAndPicturesApart)
{
    QTemporaryDir dir;
    const QByteArray document = DocumentBytes(), png = PngBytes();
    const QByteArray legacy = TestSupport::ReadAll(TestSupport::DataPath(u"legacy_scale.tvi"_s));
    ASSERT_FALSE(legacy.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        PathKind kind;
        bool opens;
        int imageWidth; // of the opened document
    } cases[] = {
        {"slide.zelv", document, PathKind::Document, true, 12},
        {"slide.dat", document, PathKind::Document, true, 12},
        {"slide", document, PathKind::Document, true, 12},
        {"slide.jpg", document, PathKind::Document, true, 12},
        {"older", legacy, PathKind::Document, true, 0},
        {"photo.zelv", png, PathKind::Image, true, 10},
        {"photo", png, PathKind::Image, true, 10},
        {"photo.JPG", png, PathKind::Image, true, 10},
        // The root element exactly: a close name is not a document.
        {"almost.dat", "<Zelvi>" + document.mid(8), PathKind::Other, false, 0},
        {"lower.zelv", "<zelvio>" + document.mid(8), PathKind::Document, false, 0},
        {"notes.dat", "hello", PathKind::Other, false, 0},
        {"notes.jpg", "hello", PathKind::Image, false, 0},
        {"clip.wmv", QByteArray(64, '\x30'), PathKind::Video, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TestSupport::WriteFile(dir, QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(ClassifyFile(path), c.kind);
        CDoc doc;
        doc.Clear();
        ASSERT_EQ(OpenIntoDocument(doc, path), c.opens);
        if (c.opens && c.imageWidth > 0) {
            ASSERT_NE(doc.CurrentImage(), nullptr);
            EXPECT_EQ(doc.CurrentImage()->Width(), c.imageWidth);
        }
        if (c.opens && c.kind == PathKind::Document) {
            EXPECT_EQ(doc.m_path, path);
        }
    }
    // A name alone, without a file behind it, gives its kind.
    EXPECT_EQ(ClassifyFile(dir.filePath(u"gone.zelv"_s)), PathKind::Document);
}

// What the desktop's type rules send to the program as a document (desktop/zelvio-mime.xml)
// opens as one without its extension, and each kind's files start as its rule says.
TEST(DocumentFiles, TheDesktopTypeRulesAndTheProgramRecogniseTheSameDocuments)
{
    QFile rules(QStringLiteral(ZELVIO_TEST_DATA "/../../desktop/zelvio-mime.xml"));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    std::map<QString, QByteArray> magicByGlob;
    QString glob;
    for (QXmlStreamReader xml(&rules); !xml.atEnd();) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"mime-type")
            glob.clear();
        else if (xml.name() == u"glob")
            glob = xml.attributes().value(u"pattern"_s).toString();
        else if (xml.name() == u"match") {
            EXPECT_EQ(xml.attributes().value(u"type"_s), u"string"_s);
            EXPECT_EQ(xml.attributes().value(u"offset"_s), u"0"_s);
            magicByGlob[glob] = xml.attributes().value(u"value"_s).toLatin1();
        }
    }
    ASSERT_EQ(magicByGlob.size(), 2u);
    const std::map<QString, QByteArray> samples = {
        {u"*.zelv"_s, DocumentBytes()},
        {u"*.tvi"_s, TestSupport::ReadAll(TestSupport::DataPath(u"legacy_scale.tvi"_s))},
    };
    QTemporaryDir dir;
    for (const auto& [pattern, magic] : magicByGlob) {
        SCOPED_TRACE(pattern.toStdString());
        ASSERT_TRUE(samples.count(pattern));
        const QByteArray& sample = samples.at(pattern);
        EXPECT_TRUE(sample.startsWith(magic));
        EXPECT_TRUE(CDoc::StartsAsDocument(magic));
        EXPECT_FALSE(CDoc::StartsAsDocument(magic.chopped(1)));
        CDoc doc;
        doc.Clear();
        EXPECT_TRUE(OpenIntoDocument(doc, TestSupport::WriteFile(dir, u"unnamed"_s, sample)));
    }
}

} // namespace

// A picture read ahead opens as it would have anyway; one rewritten in between is read
// again, not taken from before; a path never read ahead opens as usual.
TEST(DocumentFiles, APictureReadAheadOpensAsTheFileIsWhenOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"camera.jpg"_s);
    QImage first(64, 48, QImage::Format_RGB32);
    first.fill(Qt::red);
    ASSERT_TRUE(first.save(path, "JPEG"));
    ReadPictureAhead(path);
    CDoc doc;
    ASSERT_TRUE(OpenIntoDocument(doc, path));
    EXPECT_EQ(doc.CurrentImage()->Width(), 64);
    EXPECT_GT(doc.CurrentImage()->GetPixel(10, 10) & 0xFF, 0xF0); // red

    ReadPictureAhead(path);
    QImage second(30, 20, QImage::Format_RGB32);
    second.fill(Qt::blue);
    ASSERT_TRUE(second.save(path, "JPEG"));
    ASSERT_TRUE(OpenIntoDocument(doc, path));
    EXPECT_EQ(doc.CurrentImage()->Width(), 30);
    EXPECT_GT(doc.CurrentImage()->GetPixel(10, 10) >> 16 & 0xFF, 0xF0); // blue

    ReadPictureAhead(dir.filePath(u"other.jpg"_s)); // no such file: nothing read ahead
    ASSERT_TRUE(OpenIntoDocument(doc, path));
    EXPECT_EQ(doc.CurrentImage()->Width(), 30);
}
