#include "scales/ScalesStore.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "platform/Cp1252.h"
#include "platform/Prompts.h"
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
        if (node->m_kind != CXMLNode::Element)
            continue;
        const auto& element = static_cast<const CXMLElement&>(*node);
        if (element.m_name != u"scale")
            continue;
        auto scale = std::make_unique<CScale>();
        if (scale->ReadXml(element))
            scales.push_back(std::move(scale));
    }
    recent.Clear();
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

void OfferToRecent(const CScale& scale)
{
    if (CScale* stored = g_recentScales->Find(scale.objective)) {
        if (stored->SameAs(scale))
            return;
        if (ConfirmChoice(FormatText(UiString(Str::ReplaceRecentScaleQuestion), {stored->objectiveLabel}), UiString(Str::Replace), UiString(Str::DontReplace)))
            stored->CopyFrom(scale);
        return;
    }
    auto copy = std::make_unique<CScale>();
    copy->CopyFrom(scale);
    g_recentScales->Insert(std::move(copy));
}

std::unique_ptr<CScale> RecentScaleForPicture(const CScale& stored, std::optional<QSize> picture)
{
    auto copy = std::make_unique<CScale>();
    copy->CopyFrom(stored);
    if (!picture || copy->FitToPicture(*picture, QPoint(CDoc::kMargin, CDoc::kMargin)))
        return copy;
    ShowErrorMessage(FormatText(UiString(Str::CannotApplyScale), {stored.objectiveLabel}),
                     FormatText(UiString(Str::ScaleProportionsDiffer),
                                {stored.picture->width(), stored.picture->height(), picture->width(), picture->height()}));
    return nullptr;
}
