#pragma once
#include <QHash>
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QMenu;

// The state a command's update handler reports for its menu items and buttons.
struct CmdUI {
    int id = 0;
    bool enabled = false;
    bool checked = false;
    bool radio = false;   // shown as one choice of a group
    bool handled = false; // some target answered for this command

    void Enable(bool enable = true) { enabled = enable; handled = true; }
    void SetCheck(bool check) { checked = check; handled = true; }
    void SetRadio(bool on) { radio = true; checked = on; handled = true; }
};

// Something that may carry out commands: a page, its main view, the frame, the application.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Carries out the command; false when this target does not handle it.
    virtual bool OnCommand(int id) = 0;
    // Fills ui for the command; false when this target does not handle it.
    virtual bool OnUpdateCommand(CmdUI& ui) = 0;
};

// Every menu item, accelerator and toolbar button is a QAction carrying a
// command id. A command is offered along the route (the page in front, then the
// frame, then the application) to the first target that handles it; the
// actions' enabled and checked states come from the same route, refreshed once
// per event-loop turn in which something asked for it (the document, the page,
// the clipboard, the focus, a command), and before a menu opens. A command nobody
// handles is disabled.
class CommandLayer : public QObject {
    Q_OBJECT
public:
    explicit CommandLayer(QObject* parent = nullptr);

    // The action of a command id, made on first use, owned by the layer.
    QAction* Action(int id);
    bool HasAction(int id) const { return m_actions.contains(id); }

    // The targets to ask, in order; called for every command and every update.
    void SetRoute(std::function<std::vector<CommandTarget*>()> route);

    // Offers the command along the route; false when nobody carried it out.
    bool Execute(int id);
    // Asks the route about one command.
    CmdUI Query(int id) const;
    // Refreshes every action's state from the route, now.
    void UpdateAll();
    // Refreshes them once the events already queued are handled; several requests
    // in one turn of the event loop make one pass.
    void RequestUpdate();
    // How many passes UpdateAll has made.
    int UpdatePasses() const { return m_updatePasses; }
    // Refreshes the actions of a menu just before it opens.
    void WatchMenu(QMenu* menu);

private:
    void Apply(QAction* action, const CmdUI& ui) const;

    QHash<int, QAction*> m_actions;
    std::function<std::vector<CommandTarget*>()> m_route;
    bool m_updateRequested = false;
    int m_updatePasses = 0;
};
