#include "TestSupport.h"

#include <QFile>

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

} // namespace TestSupport
