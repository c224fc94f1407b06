#include "widgets/CommandLayer.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>

namespace {

// A target that handles a fixed set of commands and records what it ran.
class FakeTarget : public CommandTarget {
public:
    explicit FakeTarget(std::map<int, bool> enabled) : m_enabled(std::move(enabled)) {}
    bool OnCommand(int id) override
    {
        if (!m_enabled.count(id))
            return false;
        ran.push_back(id);
        return true;
    }
    bool OnUpdateCommand(CmdUI& ui) override
    {
        auto it = m_enabled.find(ui.id);
        if (it == m_enabled.end())
            return false;
        ui.Enable(it->second);
        if (ui.id == checkedId)
            ui.SetCheck(true);
        return true;
    }
    std::vector<int> ran;
    int checkedId = 0;

private:
    std::map<int, bool> m_enabled;
};

TEST(CommandLayer, RoutesToTheFirstTargetThatHandlesTheCommand)
{
    FakeTarget page({{57603, true}, {32843, false}});
    FakeTarget frame({{57601, true}, {57603, true}});
    CommandLayer layer;
    layer.SetRoute([&] { return std::vector<CommandTarget*>{&page, &frame}; });

    EXPECT_TRUE(layer.Execute(57603));
    EXPECT_EQ(page.ran, std::vector<int>{57603});
    EXPECT_TRUE(frame.ran.empty());

    EXPECT_TRUE(layer.Execute(57601));
    EXPECT_EQ(frame.ran, std::vector<int>{57601});

    // Disabled by the page: nobody runs it, not even the frame behind.
    EXPECT_FALSE(layer.Execute(32843));
    // Handled by nobody: disabled.
    EXPECT_FALSE(layer.Execute(32878));
    EXPECT_FALSE(layer.Query(32878).enabled);
    EXPECT_EQ(page.ran.size() + frame.ran.size(), 2u);
}

TEST(CommandLayer, ActionsFollowTheRouteOnePassPerRequestedTurn)
{
    FakeTarget page({{32810, true}, {32843, false}});
    FakeTarget* front = &page;
    CommandLayer layer;
    layer.SetRoute([&] { return std::vector<CommandTarget*>{front}; });
    QAction* selection = layer.Action(32810);
    QAction* remove = layer.Action(32843);
    QAction* unknown = layer.Action(32878);
    page.checkedId = 32810;

    // A turn of the event loop in which nothing asked makes no pass.
    const int before = layer.UpdatePasses();
    QCoreApplication::processEvents();
    EXPECT_EQ(layer.UpdatePasses(), before);
    EXPECT_FALSE(selection->isEnabled());

    // Requests within one turn make one pass, once the queued events are handled.
    for (int i = 0; i < 5; ++i)
        layer.RequestUpdate();
    EXPECT_EQ(layer.UpdatePasses(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(layer.UpdatePasses(), before + 1);
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_TRUE(selection->isChecked());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(unknown->isEnabled());

    // Another page comes to the front: what it does not handle greys out.
    FakeTarget library({});
    front = &library;
    layer.UpdateAll();
    EXPECT_FALSE(selection->isEnabled());
    EXPECT_FALSE(selection->isChecked());

    // Triggering an action runs its command through the route.
    front = &page;
    layer.UpdateAll();
    selection->trigger();
    EXPECT_EQ(page.ran, std::vector<int>{32810});
    EXPECT_TRUE(selection->isChecked()); // the update after the command sets it back, not the toggle
}

} // namespace
