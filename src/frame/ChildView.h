#pragma once
#include "widgets/CommandLayer.h"

#include <QPointer>
#include <QWidget>

// A page holding a side pane on the left, which the user may show or hide, and
// a main view filling the rest. Commands offered to the page go to the main view.
class ChildView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit ChildView(QWidget* parent = nullptr);

    void SetSidePane(QWidget* pane) { m_sidePane = pane; }
    void SetMainView(QWidget* view, CommandTarget* commands);
    QWidget* SidePane() const { return m_sidePane; }
    QWidget* MainView() const { return m_mainView; }

    // Places the pane at the left, full height, and the main view beside it.
    void Layout(int width, int height);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<QWidget> m_sidePane;
    QPointer<QWidget> m_mainView;
    CommandTarget* m_mainCommands = nullptr;
    const int m_sidePaneWidth;
};
