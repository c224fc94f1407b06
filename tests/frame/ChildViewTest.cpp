#include "app/SharedResources.h"
#include "frame/ChildView.h"
#include "widgets/Pane.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int width;
    int height;
    bool paneVisible;
    QRect pane;
    QRect view;
};

TEST(ChildView, PlacesThePaneAndTheMainView)
{
    const double saved = g_dpiScaleX;
    g_dpiScaleX = 1.0; // 96 pixels per inch
    // The view gets what the pane leaves: 1000 - 290 = 710. At width 200 that would be -90, so the
    // view gets 0 while the pane keeps its 290. A hidden pane is still placed but takes no room.
    const LayoutCase cases[] = {
        {1000, 600, true, {0, 0, 290, 600}, {290, 0, 710, 600}},
        {1000, 600, false, {0, 0, 290, 600}, {0, 0, 1000, 600}},
        {200, 300, true, {0, 0, 290, 300}, {290, 0, 0, 300}},
    };
    for (const LayoutCase& c : cases) {
        ChildView host;
        Pane pane(&host);
        QWidget view(&host);
        host.SetSidePane(&pane);
        host.SetMainView(&view, nullptr);
        pane.setVisible(c.paneVisible);
        host.resize(c.width, c.height);
        host.Layout(c.width, c.height);
        EXPECT_EQ(pane.geometry(), c.pane) << c.width << (c.paneVisible ? " shown" : " hidden");
        EXPECT_EQ(view.geometry(), c.view) << c.width << (c.paneVisible ? " shown" : " hidden");
    }

    // A pane shown after a resize has the full current height.
    ChildView host;
    Pane pane(&host);
    QWidget view(&host);
    host.SetSidePane(&pane);
    host.SetMainView(&view, nullptr);
    pane.hide();
    host.resize(800, 450);
    host.Layout(800, 450);
    pane.show();
    host.Layout(800, 450);
    EXPECT_EQ(pane.geometry(), QRect(0, 0, 290, 450));
    EXPECT_EQ(view.geometry(), QRect(290, 0, 510, 450));
    g_dpiScaleX = saved;
}

} // namespace
