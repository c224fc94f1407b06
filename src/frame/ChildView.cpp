/*
 * Arranges a side pane and a main view by hand and passes focus and commands on to the main view.
 * Resizing calls Layout; whoever shows or hides the pane must call it too.
 */
#include "frame/ChildView.h"

#include "app/SharedResources.h"

#include <QResizeEvent>

// The width is scaled once, at construction, and stays fixed afterwards.
ChildView::ChildView(QWidget* parent)
    : QWidget(parent)
    , m_sidePaneWidth(DpiScaleX(290))
{
    setFocusPolicy(Qt::StrongFocus);
}

// commands is a plain pointer, unlike the guarded view, so it must stay valid while commands reach
// this page.
void ChildView::SetMainView(QWidget* view, CommandTarget* commands)
{
    m_mainView = view;
    m_mainCommands = commands;
}

void ChildView::Layout(int width, int height)
{
    // The pane is sized even while hidden, so that it shows at the right size.
    if (m_sidePane)
        m_sidePane->setGeometry(0, 0, m_sidePaneWidth, height);
    // With a pane width of 290, a page 1000 wide gives the main view x = 290 and width 710; with
    // the pane hidden it gets all 1000. isVisibleTo also works before the page itself is shown.
    const int x = (m_sidePane && m_sidePane->isVisibleTo(this)) ? m_sidePaneWidth : 0;
    if (m_mainView)
        m_mainView->setGeometry(x, 0, qMax(0, width - x), height);
}

bool ChildView::OnCommand(int id)
{
    return m_mainCommands && m_mainCommands->OnCommand(id);
}

bool ChildView::OnUpdateCommand(CmdUI& ui)
{
    return m_mainCommands && m_mainCommands->OnUpdateCommand(ui);
}

void ChildView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout(event->size().width(), event->size().height());
}

void ChildView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_mainView)
        m_mainView->setFocus();
}
