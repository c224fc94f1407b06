/*
 * Holds an owned list of scales ordered by objective and works out the path of its file. Insert
 * keeps the order, and Find scans from the front, so among equal objectives it returns the
 * foremost.
 */
#include "scales/RecentScales.h"

#include "app/Strings.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <algorithm>

constinit FirstUse<RecentScales> g_recentScales;

QString MakeScalesFilePath()
{
    const QString dataFolder = KnownFolders::UserData();
    // Without this return the path would begin at the file system root.
    if (dataFolder.isEmpty())
        return {};
    const QString folder = dataFolder + u'/' + UiString(Str::MakerName) + u'/' + UiString(Str::ProductName);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Scales.xml");
}

RecentScales::RecentScales()
    : filePath(MakeScalesFilePath())
{
}

RecentScales::RecentScales(QString path)
    : filePath(std::move(path))
{
}

RecentScales::~RecentScales() = default;

void RecentScales::Clear()
{
    scales.clear();
}

void RecentScales::Insert(std::unique_ptr<CScale> scale)
{
    // Strictly greater: a second 10 put into 4, 10, 40 lands just before 40.
    auto after = std::find_if(scales.begin(), scales.end(),
                              [&](const auto& stored) { return stored->objective > scale->objective; });
    scales.insert(after, std::move(scale));
}

CScale* RecentScales::Find(int objective) const
{
    for (const auto& scale : scales)
        if (scale->objective == objective)
            return scale.get();
    return nullptr;
}
