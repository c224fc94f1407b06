#include "frame/CMyToolBarCtrl.h"

#include "widgets/CommandLayer.h"
#include "widgets/ProgramImages.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

namespace {

// A menu label as a tooltip: no mnemonic marks, the shortcut after a gap.
QString ToolTipText(QString text)
{
    // A doubled mark stands for a real ampersand, so it is parked as \x01 while the single marks
    // are removed. "Cut && &Paste\tCtrl+P" becomes "Cut & Paste  Ctrl+P".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text.replace(u'\t', QStringLiteral("  "));
    return text;
}

} // namespace

CMyToolBarCtrl::CMyToolBarCtrl(CommandLayer& commands, QWidget* parent)
    : QToolBar(parent)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("toolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Keeps right clicks from reaching the main window, whose standard context menu would let the
    // user hide the bar.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void CMyToolBarCtrl::AddButton(int style, const QString& normalFile, const QString& greyFile, int commandId,
                               const QString& text)
{
    if (style == kSeparator) {
        addSeparator();
        return;
    }
    QAction* action = m_commands.Action(commandId);
    // An icon the action already has is kept. Both pictures must be named, or the action stays
    // without one.
    if (action->icon().isNull() && !normalFile.isEmpty() && !greyFile.isEmpty()) {
        action->setIcon(LoadProgramIcon(normalFile, greyFile, palette().color(QPalette::Button)));
    }
    if (style == kCheck || style == kGroup)
        action->setCheckable(true);
    if (!text.isEmpty())
        action->setToolTip(ToolTipText(text));

    // The command's action only lends its icon, tooltip and state here: with InstantPopup a press
    // opens the menu. The same menu object is passed at every opening, so the receiver has to
    // replace old entries.
    if (style == kDropDown) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        connect(menu, &QMenu::aboutToShow, this, [this, commandId, menu] { Q_EMIT DropDown(commandId, menu); });
        button->setMenu(menu);
        addWidget(button);
        return;
    }
    addAction(action);
}

QWidget* CMyToolBarCtrl::ButtonFor(int commandId) const
{
    // Action() creates what it does not find, so a mere lookup must ask first.
    if (!m_commands.HasAction(commandId))
        return nullptr;
    QAction* action = m_commands.Action(commandId);
    // The bar holds a drop-down button under the action returned by addWidget, so widgetForAction
    // would not find it by its command. Its default action does identify it.
    for (QToolButton* button : findChildren<QToolButton*>())
        if (button->defaultAction() == action)
            return button;
    return widgetForAction(action);
}
