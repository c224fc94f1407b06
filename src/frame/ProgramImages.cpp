#include "frame/ProgramImages.h"

#include "app/SharedResources.h"
#include "platform/PngPicture.h"

#include <QPainter>

QImage ReadProgramImage(const QString& relativePath)
{
    QString relative = relativePath;
    relative.replace(u'\\', u'/');
    const QString path = g_programDir.isEmpty() ? relative : g_programDir + u'/' + relative;
    return ReadPng(path);
}

QPixmap LoadProgramImage(const QString& relativePath, const QColor& background)
{
    const QImage image = ReadProgramImage(relativePath);
    if (image.isNull())
        return {};
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(QColor(background.red(), background.green(), background.blue()));
    {
        QPainter painter(&flattened);
        painter.drawImage(0, 0, image);
    }
    return QPixmap::fromImage(std::move(flattened));
}
