/*
 * Helpers behind the test programs: paths into the test data, whole-file reads and a ready-made
 * scale.
 */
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
    // An unreadable file gives the same empty array as an empty one, so callers cannot tell them
    // apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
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

} // namespace TestSupport
