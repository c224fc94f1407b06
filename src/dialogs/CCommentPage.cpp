#include "dialogs/CCommentPage.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "dialogs/CColorComboBox.h"
#include "dialogs/FontFields.h"
#include "shapes/CComment.h"
#include "widgets/DialogUnits.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <algorithm>

CommentValues CommentValues::Of(const CComment& comment)
{
    // Any background other than kTransparent counts as opaque, and ApplyTo writes it back as -1.
    return {comment.text, comment.color, comment.background == CComment::kTransparent};
}

void CommentValues::ApplyTo(CComment& comment) const
{
    comment.text = text.isEmpty() ? UiString(Str::NewTextBox) : text;
    comment.color = color;
    comment.background = transparent ? CComment::kTransparent : -1;
}

CCommentPage::CCommentPage(const CommentValues& values, QWidget* parent)
    : QWidget(parent)
    , m_text(new QPlainTextEdit(this))
    , m_color(new CColorComboBox(this))
    , m_background(new QComboBox(this))
{
    const DialogUnits units(g_messageFont);
    setFixedSize(units.X(203), units.Y(89));
    m_text->setTabChangesFocus(true);
    PlaceRow(*this, units, 6, UiString(Str::TextLabel), m_text, 132, 36);
    PlaceRow(*this, units, 48, UiString(Str::ColorLabel), m_color, 132);
    PlaceRow(*this, units, 66, UiString(Str::BackgroundLabel), m_background, 54);
    m_background->addItem(UiString(Str::TransparentItem));
    m_background->addItem(UiString(Str::OpaqueItem));
    // As wide as its longest item needs, in the font of the sheet, within the row.
    m_background->setFont(g_messageFont);
    const int fitted = std::min(m_background->sizeHint().width(), units.X(132));
    if (fitted > m_background->width())
        m_background->resize(fitted, m_background->height());

    m_color->SelectColor(values.color);
    m_background->setCurrentIndex(values.transparent ? 0 : 1);
    m_text->setPlainText(values.text);
    m_text->selectAll();
    setFocusProxy(m_text);
}

CommentValues CCommentPage::Read() const
{
    // Index 0 means transparent because the constructor adds that item first; reordering the items
    // would swap the meaning.
    return {m_text->toPlainText(), m_color->Color(), m_background->currentIndex() == 0};
}
