#include "DocTesting.h"

#include "document/DocumentFiles.h"
#include "document/FileProblems.h"
#include "platform/MemoryInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A picture with detail everywhere, so that its coded data is not all runs of zeros.
QByteArray Jpeg(bool progressive)
{
    // The factors keep red and green in a byte (63 × 4 = 252, 47 × 5 = 235); blue wraps, so 63 ×
    // 47 = 2961 gives 145.
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

TEST(FileProblems, APictureThatStopsBeforeItsEndIsToldApart)
{
    QTemporaryDir dir;
    const QByteArray baseline = Jpeg(false), progressive = Jpeg(true);
    // A comment holding the end-of-image code: only walking the segments gets past it.
    const QByteArray commented = baseline.left(2) + QByteArray("\xFF\xFE\x00\x06\xFF\xD9\xFF\xD9", 8) + baseline.mid(2);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    const auto twoThirds = [](const QByteArray& bytes) { return bytes.left(bytes.size() * 2 / 3); };

    const struct {
        const char* name;
        QByteArray bytes;
        bool endsEarly;
    } cases[] = {
        {"whole.jpg", baseline, false},
        {"one-byte-short.jpg", baseline.chopped(1), true},
        {"two-thirds.jpg", twoThirds(baseline), true},
        {"padded.jpg", baseline + QByteArray(64, '\0'), false},
        {"progressive.jpg", progressive, false},
        {"progressive-two-thirds.jpg", twoThirds(progressive), true},
        {"commented.jpg", commented, false},
        {"commented-two-thirds.jpg", twoThirds(commented), true},
        {"picture.png", png, false},
        {"cut-png.png", png.left(png.size() / 2), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureEndsEarly(TestSupport::WriteFile(dir, QString::fromLatin1(c.name), c.bytes)), c.endsEarly) << c.name;
    EXPECT_FALSE(PictureEndsEarly(dir.filePath(u"gone.jpg"_s)));
}

TEST(FileProblems, AFailedOpenSaysWhy)
{
    InterfaceLanguage french(false);
    QTemporaryDir dir;
    QByteArray png;
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // One pixel wider than the widest picture the program takes.
    QImage wide(65501, 1, QImage::Format_Mono);
    wide.fill(0);
    ASSERT_TRUE(wide.save(dir.filePath(u"wide.png"_s)));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(u"pipe.jpg"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.zelv"_s));
    // Qt hands this name over as "caf\uFFFD.jpg", a file that does not exist.
    ASSERT_EQ(close(open((QFile::encodeName(dir.path()) + "/caf\xE9.jpg").constData(), O_CREAT | O_WRONLY, 0600)), 0);
    const QString locked = TestSupport::WriteFile(dir, u"locked.png"_s, png);
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const bool canLock = !QFileInfo(locked).isReadable(); // not when the tests run as root

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir.filePath(u"gone.jpg"_s), u"Le fichier n'existe pas ou plus à cet endroit."_s},
        {TestSupport::WriteFile(dir, u"notes.txt"_s, "hello"), u"Zelvio n'ouvre pas ce type de fichier."_s},
        {TestSupport::WriteFile(dir, u"letter.jpg"_s, "Dear Sir,"), u"Le fichier n'est pas une image ou un document que Zelvio sait lire."_s},
        {TestSupport::WriteFile(dir, u"cut.png"_s, png.left(png.size() / 2)), u"Le fichier est endommagé ou incomplet."_s},
        {dir.filePath(u"wide.png"_s), u"L'image fait 65501 × 1 pixels : Zelvio ouvre des images de 65500 pixels de côté et 500 mégapixels au plus."_s},
        {TestSupport::WriteFile(dir, u"slide.zelv"_s, "%PDF-1.4"), u"Le fichier n'est pas une image ou un document que Zelvio sait lire."_s},
        {TestSupport::WriteFile(dir, u"cut.zelv"_s, "<Zelvio><rectangle>"), u"Le fichier est endommagé ou incomplet."_s},
        // The content tells a document or a picture whatever the name says.
        {TestSupport::WriteFile(dir, u"cut.dat"_s, "<Zelvio><rectangle>"), u"Le fichier est endommagé ou incomplet."_s},
        {TestSupport::WriteFile(dir, u"cut"_s, png.left(png.size() / 2)), u"Le fichier est endommagé ou incomplet."_s},
        // Refused without being opened: opening a pipe waits for a writer.
        {dir.filePath(u"pipe.jpg"_s), u"C'est un tube nommé, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires."_s},
        {dir.filePath(u"folder.zelv"_s), u"C'est un dossier, pas un fichier."_s},
        {u"/dev/null"_s, u"C'est un périphérique, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires."_s},
        {QFile::decodeName(QFile::encodeName(dir.path()) + "/caf\xE9.jpg"),
         u"Zelvio ne sait pas traiter ce nom de fichier : il contient des octets qui ne sont pas du texte UTF-8. Renommez le fichier pour l'ouvrir."_s},
        {dir.filePath(u"caf\uFFFD.png"_s), u"Le fichier n'existe pas ou plus à cet endroit."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhyCannotOpen(c.path), c.reason) << c.path.toStdString();
    if (canLock) {
        EXPECT_EQ(WhyCannotOpen(locked), u"Vous n'avez pas le droit de lire ce fichier."_s);
    }
    ::unlink((QFile::encodeName(dir.path()) + "/caf\xE9.jpg").constData()); // QTemporaryDir cannot name it
}

// A picture the memory left cannot hold says how much it takes and how much is free, in
// whole megabytes (what it takes rounded up, what is free down).
TEST(FileProblems, APictureTooLargeForTheMemoryLeftSaysHowMuchItTakes)
{
    QTemporaryDir dir;
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = dir.filePath(u"large.png"_s);
    ASSERT_TRUE(picture.save(path));
    // The same picture in a document.
    const QString document = dir.filePath(u"large.zelv"_s);
    {
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(DocTesting::MakeImage(2000, 1000)));
        ASSERT_TRUE(doc.Write(document));
    }
    const AvailableMemoryOverride available(int64_t(5) << 20 | 1);
    const struct {
        bool english;
        QString reason;
    } cases[] = {
        {false, u"L'image fait 2000 × 1000 pixels : il faut 11 Mo de mémoire pour l'ouvrir et il n'en reste que 5 Mo de libres."_s},
        {true, u"The picture is 2000 × 1000 pixels: opening it takes 11 MB of memory and only 5 MB are free."_s},
    };
    for (const QString& file : {path, document}) {
        CDoc doc;
        EXPECT_FALSE(OpenIntoDocument(doc, file));
        for (const auto& c : cases) {
            InterfaceLanguage language(c.english);
            EXPECT_EQ(WhyCannotOpen(file), c.reason) << file.toStdString();
        }
    }
}

TEST(FileProblems, AFailedSaveSaysWhy)
{
    InterfaceLanguage english(true);
    QTemporaryDir dir;
    EXPECT_EQ(WhyCannotSave(dir.filePath(u"no/such/page.png"_s)),
              u"The folder "_s + QDir::toNativeSeparators(dir.filePath(u"no/such"_s)) + u" does not exist."_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"readonly"_s));
    // The execute right stays so that the folder can still be entered; only writing is refused.
    QFile::setPermissions(dir.filePath(u"readonly"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(dir.filePath(u"readonly"_s)).isWritable()) { // not when the tests run as root
        EXPECT_EQ(WhyCannotSave(dir.filePath(u"readonly/page.png"_s)), u"You are not allowed to write in this folder or this file."_s);
    }
    // Restores the write right before the temporary folder is deleted at the end of the test.
    QFile::setPermissions(dir.filePath(u"readonly"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Nothing to tell in a usable folder with room.
    EXPECT_EQ(WhyCannotSave(dir.filePath(u"page.png"_s)), QString());
}

} // namespace
