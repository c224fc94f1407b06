/*
 * Supplies the toolbar extension arrows from PNG resources and leaves other standard icons to the
 * base style. A null icon links the two steps: it means that nothing was read here, and the
 * request then goes on to QProxyStyle.
 */
#include "frame/ProgramStyle.h"

#include "platform/PngPicture.h"

#include <QGuiApplication>
#include <QStyleOption>

namespace {

QIcon IconFromPngs(std::initializer_list<const char*> names)
{
    QIcon icon;
    for (const char* name : names) {
        const QImage image = ReadPng(QLatin1String(":/qt-project.org/styles/commonstyle/images/") + QLatin1String(name));
        // One unreadable size gives up the whole set, so the caller falls back completely instead
        // of showing an icon with sizes missing.
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    QIcon icon;
    if (which == SP_ToolBarHorizontalExtensionButton) {
        // The option's direction wins over the widget's, and the application's serves when both
        // are null.
        const Qt::LayoutDirection direction = option ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        icon = direction == Qt::RightToLeft
                   ? IconFromPngs({"toolbar-ext-h-rtl-8.png", "toolbar-ext-h-rtl-16.png", "toolbar-ext-h-rtl-32.png"})
                   : IconFromPngs({"toolbar-ext-h-8.png", "toolbar-ext-h-16.png", "toolbar-ext-h-32.png"});
    } else if (which == SP_ToolBarVerticalExtensionButton) {
        icon = IconFromPngs({"toolbar-ext-v-5.png", "toolbar-ext-v-10.png", "toolbar-ext-v-20.png"});
    }
    // Whatever Qt no longer ships under those names comes from the style itself.
    return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
}
