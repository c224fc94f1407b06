#pragma once
#include <QToolBar>

class CommandLayer;
class QMenu;

// The main window's row of icon buttons. Buttons carry no state of their own:
// each is a command's action, enabled and checked by the command layer.
class CMyToolBarCtrl : public QToolBar {
    Q_OBJECT
public:
    // Button styles.
    enum Style { kSeparator = 1, kButton = 16, kCheck = 18, kGroup = 22, kDropDown = 144 };

    CMyToolBarCtrl(CommandLayer& commands, QWidget* parent = nullptr);

    // Appends a button with its colour and grey pictures (paths below the
    // program folder) and its tooltip text. A button whose picture is missing
    // keeps its command and tooltip.
    void AddButton(int style, const QString& normalFile, const QString& greyFile, int commandId, const QString& text);

    // The tool button of a command, for tests and for placing its menu.
    QWidget* ButtonFor(int commandId) const;

Q_SIGNALS:
    // A drop-down button was pressed; the receiver fills menu before it opens.
    void DropDown(int commandId, QMenu* menu);

private:
    CommandLayer& m_commands;
};
