#include "TestSupport.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "frame/CMyToolBarCtrl.h"
#include "widgets/CommandLayer.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ToolTarget : public CommandTarget {
public:
    bool OnCommand(int id) override { return id == 32810 || id == 32896; }
    // Returning false means the command is not handled here; 57601 takes that path and so ends up
    // disabled.
    bool OnUpdateCommand(CmdUI& ui) override
    {
        if (ui.id == 32810) {
            ui.Enable(enabled);
            // Set even when enabled is false, so the test can tell that a disabled command is not
            // shown as checked.
            ui.SetRadio(true);
            return true;
        }
        if (ui.id == 32896) {
            ui.Enable();
            return true;
        }
        return false;
    }
    bool enabled = true;
};

TEST(CMyToolBarCtrl, ButtonsFollowTheirCommands)
{
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath(u"Images"_s);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(16, 16, qRgb(200, 0, 0));
    ASSERT_TRUE(picture.save(programDir.path() + u"/Images/arrow2.png"_s));
    ASSERT_TRUE(picture.save(programDir.path() + u"/Images/arrow2-g.png"_s));
    const QString savedDir = g_programDir;
    g_programDir = programDir.path();

    ToolTarget page;
    CommandLayer layer;
    layer.SetRoute([&] { return std::vector<CommandTarget*>{&page}; });
    CMyToolBarCtrl toolbar(layer);
    toolbar.AddButton(CMyToolBarCtrl::kButton, u"Images/folder-open.png"_s, u"Images/folder-open-g.png"_s, 57601,
                      UiString(Str::OpenWithKey));
    toolbar.AddButton(CMyToolBarCtrl::kSeparator, {}, {}, 0, {});
    toolbar.AddButton(CMyToolBarCtrl::kDropDown, u"Images/echelle.png"_s, u"Images/echelle-g.png"_s, 32896,
                      UiString(Str::DefineScale));
    toolbar.AddButton(CMyToolBarCtrl::kGroup, u"Images/arrow2.png"_s, u"Images/arrow2-g.png"_s, 32810,
                      UiString(Str::Selection));
    layer.UpdateAll();

    QAction* open = layer.Action(57601);
    QAction* selection = layer.Action(32810);
    // No handler: disabled. A missing picture leaves the button with its command and tooltip.
    EXPECT_FALSE(open->isEnabled());
    EXPECT_TRUE(open->icon().isNull());
    EXPECT_EQ(open->toolTip(), u"Ouvrir...  Ctrl+O"_s);
    ASSERT_NE(toolbar.ButtonFor(57601), nullptr);

    // The picture, flattened on the button colour, in both states.
    EXPECT_FALSE(selection->icon().isNull());
    const QImage shown = selection->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(shown.pixelColor(16, 16), QColor(200, 0, 0));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 255);

    // Checked while enabled; shown unchecked when disabled; checked again afterwards.
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_TRUE(selection->isChecked());
    page.enabled = false;
    layer.UpdateAll();
    EXPECT_FALSE(selection->isChecked());
    page.enabled = true;
    layer.UpdateAll();
    EXPECT_TRUE(selection->isChecked());

    // The drop-down asks for its menu's items as it opens.
    auto* dropDown = qobject_cast<QToolButton*>(toolbar.ButtonFor(32896));
    ASSERT_NE(dropDown, nullptr);
    int asked = 0;
    QObject::connect(&toolbar, &CMyToolBarCtrl::DropDown, [&](int id, QMenu* menu) {
        ++asked;
        EXPECT_EQ(id, 32896);
        menu->clear();
        menu->addAction(u"10×"_s);
    });
    Q_EMIT dropDown->menu()->aboutToShow();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dropDown->menu()->actions().size(), 1);
    g_programDir = savedDir;
}

} // namespace
