#include "frame/ProgramImages.h"

#include "app/SharedResources.h"

#include <QImage>
#include <QPainter>

QPixmap LoadProgramImage(const QString& relativePath, const QColor& background)
{
    QString relative = relativePath;
    relative.replace(u'\\', u'/');
    const QString path = g_programDir.isEmpty() ? relative : g_programDir + u'/' + relative;
    QImage image(path);
    if (image.isNull())
        return {};
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(QColor(background.red(), background.green(), background.blue()));
    {
        QPainter painter(&flattened);
        painter.drawImage(0, 0, image);
    }
    return QPixmap::fromImage(flattened);
}
