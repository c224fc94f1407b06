#include "dialogs/CMyPropertySheet.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CCommentPage.h"
#include "dialogs/CFontPage.h"
#include "dialogs/CRulerPage.h"
#include "dialogs/CScalePage.h"
#include "document/CDoc.h"
#include "document/CEditCommand.h"
#include "shapes/CComment.h"
#include "shapes/CScale.h"
#include "view/ScaleQuestions.h"
#include "widgets/DialogUnits.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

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
    // Ties the sheet to its layout's size hint, so it fits the fixed-size pages and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CMyPropertySheet::AddPage(QWidget* page, const QString& title)
{
    // The tab widget takes the page as its child, so a page made without a parent is destroyed
    // with the sheet.
    m_tabs->addTab(page, title);
    // Only the first page asks for the focus; a page with a focus proxy passes it on to that
    // field.
    if (m_tabs->count() == 1)
        page->setFocus();
}

namespace {

// The sheet of a shape: its own page, then its font page. On OK, apply reads the own
// page (the pages live as long as the sheet), then the font fields are written.
bool RunSheet(QWidget* parent, QWidget* page, int titleSlot, CShape& shape, const std::function<void()>& apply)
{
    CMyPropertySheet sheet(parent);
    auto* fonts = new CFontPage(FontValues::Of(shape));
    sheet.AddPage(page, UiString(titleSlot));
    sheet.AddPage(fonts, UiString(Str::FontPage));
    if (sheet.exec() != QDialog::Accepted)
        return false;
    apply();
    fonts->Read().ApplyTo(shape);
    return true;
}

} // namespace

bool CMyPropertySheet::RunCommentSheet(CComment& comment, QWidget* parent)
{
    auto* page = new CCommentPage(CommentValues::Of(comment));
    // The callback can capture by reference because RunSheet calls it before returning and does
    // not keep it.
    return RunSheet(parent, page, Str::TextBoxPage, comment, [&] { page->Read().ApplyTo(comment); });
}

bool CMyPropertySheet::EditComment(CDoc& doc, CComment& comment, QWidget* parent)
{
    const QString before = comment.GetState();
    if (!RunCommentSheet(comment, parent))
        return false;
    RecordShapeEdit(doc, comment, before);
    return true;
}

bool CMyPropertySheet::RunScaleSheet(CScale& scale, QWidget* parent)
{
    auto* page = new CScalePage(ScaleValues::Of(scale));
    return RunSheet(parent, page, Str::ScalePage, scale, [&] { page->Read().ApplyTo(scale); });
}

bool CMyPropertySheet::EditScale(CDoc& doc, CScale& scale, QWidget* parent)
{
    const QString before = scale.GetState();
    const bool confirmed = RunScaleSheet(scale, parent);
    if (confirmed)
        RecordShapeEdit(doc, scale, before);
    OfferToRecent(scale);
    return confirmed;
}

bool CMyPropertySheet::RunMeasurementSheet(CShape& shape, QWidget* parent, const CScale* scale)
{
    auto* page = new CRulerPage(shape.color, MeasureRowOf(shape, scale));
    return RunSheet(parent, page, Str::MeasurementPage, shape, [&] { shape.color = page->Read(); });
}

bool CMyPropertySheet::EditMeasurement(CDoc& doc, CShape& shape, QWidget* parent)
{
    const QString before = shape.GetState();
    if (!RunMeasurementSheet(shape, parent, doc.m_scale))
        return false;
    RecordShapeEdit(doc, shape, before);
    return true;
}
