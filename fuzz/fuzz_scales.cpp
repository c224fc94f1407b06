// The recent-scales file reader, from the file's bytes, then a write of what it kept.
#include "scales/RecentScales.h"
#include "scales/ScalesStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + QStringLiteral("/Scales.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    static RecentScales recent{QString()};
    if (LoadScales(path, recent))
        ScalesFileText(recent);
    return 0;
}
