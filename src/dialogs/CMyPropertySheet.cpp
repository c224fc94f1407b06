#include "dialogs/CMyPropertySheet.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CCommentPage.h"
#include "dialogs/CFontPage.h"
#include "dialogs/CRulerPage.h"
#include "dialogs/CScalePage.h"
#include "document/CDoc.h"
#include "document/CEditCommand.h"
#include "frame/DialogUnits.h"
#include "scales/ScalesStore.h"
#include "shapes/CComment.h"
#include "shapes/CScale.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CMyPropertySheet::CMyPropertySheet(QWidget* parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(UiString(Str::Properties));
    setFont(g_messageFont);
    const DialogUnits units(font());
    auto* ok = new QPushButton(UiString(Str::Ok), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(UiString(Str::Cancel), this);
    cancel->setAutoDefault(false);
    for (QPushButton* button : {ok, cancel})
        button->setFixedSize(units.X(50), units.Y(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(units.X(4), units.Y(4), units.X(4), units.Y(4));
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CMyPropertySheet::AddPage(QWidget* page, const QString& title)
{
    m_tabs->addTab(page, title);
    if (m_tabs->count() == 1)
        page->setFocus();
}

void RecordShapeEdit(CShape& shape, const QString& before)
{
    const CDoc::ChangeScope scope(g_doc);
    g_doc.Record(std::make_unique<CEditCommand>(&shape, before, shape.GetState()));
    g_doc.Changed(DocChange::Shapes);
    g_doc.RefreshMeasurements();
}

bool CMyPropertySheet::EditComment(CComment& comment, QWidget* parent)
{
    CMyPropertySheet sheet(parent);
    auto* page = new CCommentPage(CommentValues::Of(comment));
    auto* fonts = new CFontPage(FontValues::Of(comment));
    sheet.AddPage(page, UiString(Str::TextBoxPage));
    sheet.AddPage(fonts, UiString(Str::FontPage));
    if (sheet.exec() != QDialog::Accepted)
        return false;
    const QString before = comment.GetState();
    page->Read().ApplyTo(comment);
    fonts->Read().ApplyTo(comment);
    RecordShapeEdit(comment, before);
    return true;
}

bool CMyPropertySheet::RunScaleSheet(CScale& scale, QWidget* parent)
{
    CMyPropertySheet sheet(parent);
    auto* page = new CScalePage(ScaleValues::Of(scale));
    auto* fonts = new CFontPage(FontValues::Of(scale));
    sheet.AddPage(page, UiString(Str::ScalePage));
    sheet.AddPage(fonts, UiString(Str::FontPage));
    if (sheet.exec() != QDialog::Accepted)
        return false;
    page->Read().ApplyTo(scale);
    fonts->Read().ApplyTo(scale);
    return true;
}

bool CMyPropertySheet::EditScale(CScale& scale, QWidget* parent)
{
    const QString before = scale.GetState();
    const bool confirmed = RunScaleSheet(scale, parent);
    if (confirmed)
        RecordShapeEdit(scale, before);
    OfferToRecent(scale);
    return confirmed;
}

bool CMyPropertySheet::EditMeasurement(CShape& shape, QWidget* parent)
{
    CMyPropertySheet sheet(parent);
    auto* page = new CRulerPage(shape.color);
    auto* fonts = new CFontPage(FontValues::Of(shape));
    sheet.AddPage(page, UiString(Str::MeasurementPage));
    sheet.AddPage(fonts, UiString(Str::FontPage));
    if (sheet.exec() != QDialog::Accepted)
        return false;
    const QString before = shape.GetState();
    shape.color = page->Read();
    fonts->Read().ApplyTo(shape);
    RecordShapeEdit(shape, before);
    return true;
}
