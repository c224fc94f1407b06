#include "widgets/CommandLayer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

CommandLayer::CommandLayer(QObject* parent)
    : QObject(parent)
{
    // The focus decides which view's commands apply.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, &CommandLayer::RequestUpdate);
}

QAction* CommandLayer::Action(int id)
{
    if (QAction* existing = m_actions.value(id))
        return existing;
    auto* action = new QAction(this);
    action->setData(id);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] {
        Execute(id);
        UpdateAll();
    });
    m_actions.insert(id, action);
    return action;
}

void CommandLayer::SetRoute(std::function<std::vector<CommandTarget*>()> route)
{
    m_route = std::move(route);
}

bool CommandLayer::Execute(int id)
{
    // A disabled command does nothing, whoever sends it (menus, keys, buttons).
    if (!Query(id).enabled)
        return false;
    if (m_route)
        for (CommandTarget* target : m_route())
            if (target && target->OnCommand(id))
                return true;
    return false;
}

CmdUI CommandLayer::Query(int id) const
{
    CmdUI ui;
    ui.id = id;
    if (m_route)
        for (CommandTarget* target : m_route())
            if (target && target->OnUpdateCommand(ui)) {
                ui.handled = true;
                return ui;
            }
    return CmdUI{id};
}

void CommandLayer::RequestUpdate()
{
    if (m_updateRequested)
        return;
    m_updateRequested = true;
    QMetaObject::invokeMethod(this, &CommandLayer::UpdateAll, Qt::QueuedConnection);
}

void CommandLayer::UpdateAll()
{
    m_updateRequested = false;
    ++m_updatePasses;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        Apply(it.value(), Query(it.key()));
}

void CommandLayer::WatchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CommandLayer::UpdateAll);
}

void CommandLayer::Apply(QAction* action, const CmdUI& ui) const
{
    if (action->isEnabled() != ui.enabled)
        action->setEnabled(ui.enabled);
    const bool checkable = ui.checked || ui.radio || action->isCheckable();
    if (action->isCheckable() != checkable)
        action->setCheckable(checkable);
    // A disabled command shows unchecked; its handler checks it again once enabled.
    const bool checked = ui.enabled && ui.checked;
    if (checkable && action->isChecked() != checked)
        action->setChecked(checked);
}
