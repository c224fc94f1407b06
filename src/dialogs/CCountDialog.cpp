#include "dialogs/CCountDialog.h"

#include "app/CAlbum.h"
#include "app/CounterColors.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "platform/DrawnIcons.h"
#include "shapes/CCounter.h"
#include "widgets/DialogUnits.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CCountDialog::CCountDialog(const CDoc& doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setWindowTitle(UiString(Str::CountersTitle));
    setFont(g_messageFont);
    setModal(false);
    const DialogUnits units(font());
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < kGroupCount; ++i) {
        const int row = 6 + 12 * i;
        m_buttons[i] = new QRadioButton(this);
        m_buttons[i]->setIcon(MakeCounterIcon(kCounterColors[i]));
        m_buttons[i]->setGeometry(units.ToPixels(6, row, 25, 10));
        group->addButton(m_buttons[i], i);
        m_counts[i] = new QLabel(this);
        m_counts[i]->setGeometry(units.ToPixels(36, row + 1, 25, 8));
        m_shares[i] = new QLabel(this);
        m_shares[i]->setGeometry(units.ToPixels(66, row + 1, 25, 8));
        // Named once, the group keeps its name for every document: it is a setting.
        m_names[i] = new QLineEdit(g_album->counterGroupNames[size_t(i)], this);
        m_names[i]->setGeometry(units.ToPixels(96, row - 1, 80, 12));
        m_names[i]->setPlaceholderText(UiString(Str::CounterGroupNameHint));
        m_names[i]->setMaxLength(kNameLength);
        connect(m_names[i], &QLineEdit::textEdited, this, [this, i](const QString& name) {
            g_album->counterGroupNames[size_t(i)] = name.trimmed();
            g_album->modified = 1;
            Q_EMIT GroupNamed();
        });
    }
    m_total = new QLabel(this);
    m_total->setGeometry(units.ToPixels(36, 72, 25, 8));
    auto* hundred = new QLabel(QStringLiteral("100 %"), this);
    hundred->setGeometry(units.ToPixels(66, 72, 25, 8));
    setFixedSize(units.X(182), units.Y(89));
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_currentIndex = id; });
    SetCurrentIndex(0);

    // Every document change may add or remove dots: undo and redo included.
    connect(&m_doc.Events(), &DocEvents::Changed, this, [this](DocChanges what) {
        if (what & (DocChange::Measurements | DocChange::Shapes))
            Refresh();
    });
    Refresh();
}

void CCountDialog::SetCurrentIndex(int index)
{
    // An index out of range leaves the selection alone.
    if (index < 0 || index >= kGroupCount)
        return;
    // Checking a button from code does not emit idClicked, so the index is stored here as well.
    m_currentIndex = index;
    m_buttons[index]->setChecked(true);
}

void CCountDialog::Refresh()
{
    const int total = m_doc.m_counterTotal;
    for (int i = 0; i < kGroupCount; ++i) {
        const int count = m_doc.m_counterCounts[i];
        m_counts[i]->setText(QStringLiteral("= %1").arg(count));
        m_shares[i]->setText(QStringLiteral("%1 %").arg(CounterShare(count, total)));
    }
    m_total->setText(QStringLiteral("= %1").arg(total));
}

// Escape and the window's close button both end up here, so Closed follows either, after the
// dialog is hidden.
void CCountDialog::reject()
{
    QDialog::reject();
    Q_EMIT Closed();
}

