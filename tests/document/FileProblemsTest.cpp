#include "DocTesting.h"

#include "document/FileProblems.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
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
    QImage wide(16385, 1, QImage::Format_Mono);
    wide.fill(0);
    ASSERT_TRUE(wide.save(dir.filePath(u"wide.png"_s)));
    const QString locked = Write(dir, u"locked.png"_s, png);
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const bool canLock = !QFileInfo(locked).isReadable(); // not when the tests run as root

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir.filePath(u"gone.jpg"_s), u"Le fichier n'existe pas ou plus à cet endroit."_s},
        {Write(dir, u"notes.txt"_s, "hello"), u"Zelvio n'ouvre pas ce type de fichier."_s},
        {Write(dir, u"letter.jpg"_s, "Dear Sir,"), u"Le fichier n'est pas une image ou un document que Zelvio sait lire."_s},
        {Write(dir, u"cut.png"_s, png.left(png.size() / 2)), u"Le fichier est endommagé ou incomplet."_s},
        {dir.filePath(u"wide.png"_s), u"L'image fait 16385 × 1 pixels : Zelvio ouvre des images de 16384 pixels de côté et 67 mégapixels au plus."_s},
        {Write(dir, u"slide.zelv"_s, "GIF89a"), u"Le fichier n'est pas une image ou un document que Zelvio sait lire."_s},
        {Write(dir, u"cut.zelv"_s, "<Zelvio><rectangle>"), u"Le fichier est endommagé ou incomplet."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhyCannotOpen(c.path), c.reason) << c.path.toStdString();
    if (canLock) {
        EXPECT_EQ(WhyCannotOpen(locked), u"Vous n'avez pas le droit de lire ce fichier."_s);
    }
}

TEST(FileProblems, AFailedSaveSaysWhy)
{
    InterfaceLanguage english(true);
    QTemporaryDir dir;
    EXPECT_EQ(WhyCannotSave(dir.filePath(u"no/such/page.png"_s)),
              u"The folder "_s + QDir::toNativeSeparators(dir.filePath(u"no/such"_s)) + u" does not exist."_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"readonly"_s));
    QFile::setPermissions(dir.filePath(u"readonly"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(dir.filePath(u"readonly"_s)).isWritable()) { // not when the tests run as root
        EXPECT_EQ(WhyCannotSave(dir.filePath(u"readonly/page.png"_s)), u"You are not allowed to write in this folder or this file."_s);
    }
    QFile::setPermissions(dir.filePath(u"readonly"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Nothing to tell in a usable folder with room.
    EXPECT_EQ(WhyCannotSave(dir.filePath(u"page.png"_s)), QString());
}

} // namespace
