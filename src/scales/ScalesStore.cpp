#include "scales/ScalesStore.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "platform/Cp1252.h"
#include "scales/RecentScales.h"
#include "shapes/CScale.h"
#include "xml/CXML.h"

#include <QSaveFile>

bool LoadScales(const QString& path, RecentScales& recent)
{
    CXML xml;
    if (path.isEmpty() || !xml.Load(path) || xml.m_root.m_name != UiString(Str::ProductName))
        return false;
    std::vector<std::unique_ptr<CScale>> scales;
    for (const auto& node : xml.m_root.m_children) {
        // The cast below is valid for element nodes alone, so other kinds have to be passed over
        // first.
        if (node->m_kind != CXMLNode::Element)
            continue;
        const auto& element = static_cast<const CXMLElement&>(*node);
        if (element.m_name != u"scale")
            continue;
        auto scale = std::make_unique<CScale>();
        if (scale->ReadXml(element))
            scales.push_back(std::move(scale));
    }
    // Nothing can fail from here on. A file with the right root but no readable scale therefore
    // empties the list and still counts as loaded.
    recent.Clear();
    // Insert sorts by objective, so the order in the file does not matter.
    for (auto& scale : scales)
        recent.Insert(std::move(scale));
    return true;
}

bool LoadScales(const QString& path)
{
    return LoadScales(path, *g_recentScales);
}

QByteArray ScalesFileText(const RecentScales& recent)
{
    QString text = QStringLiteral("<?xml version=\"1.1\"?>\r\n<") + UiString(Str::ProductName) + QStringLiteral(">\r\n");
    for (const auto& scale : recent.scales) {
        QString element = scale->WriteXml();
        while (element.endsWith(u'\n') || element.endsWith(u'\r'))
            element.chop(1);
        text += u'\t' + element + QStringLiteral("\r\n");
    }
    text += QStringLiteral("</") + UiString(Str::ProductName) + QStringLiteral(">\r\n");
    return ToCp1252Xml(text);
}

bool SaveScales(const QString& path, const RecentScales& recent)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = ScalesFileText(recent);
    // A short write counts as failure, and without commit the existing file stays.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveScales(const QString& path)
{
    return SaveScales(path, *g_recentScales);
}

const CScale* ScaleReplacedByOffer(const RecentScales& recent, const CScale& scale)
{
    const CScale* stored = recent.Find(scale.objective);
    return stored && !stored->SameAs(scale) ? stored : nullptr;
}

void PutOfferedScale(RecentScales& recent, const CScale& scale)
{
    if (CScale* stored = recent.Find(scale.objective)) {
        if (!stored->SameAs(scale))
            stored->CopyFrom(scale);
        return;
    }
    auto copy = std::make_unique<CScale>();
    copy->CopyFrom(scale);
    recent.Insert(std::move(copy));
}

std::unique_ptr<CScale> FitRecentScale(const CScale& stored, std::optional<QSize> picture)
{
    auto copy = std::make_unique<CScale>();
    copy->CopyFrom(stored);
    if (!picture || copy->FitToPicture(*picture, QPoint(CDoc::kMargin, CDoc::kMargin)))
        return copy;
    return nullptr;
}

QString ScaleMisfitReason(const CScale& stored, QSize picture)
{
    const QSize calibrated = stored.picture.value_or(QSize());
    return FormatText(UiString(Str::ScaleProportionsDiffer),
                      {calibrated.width(), calibrated.height(), picture.width(), picture.height()});
}
