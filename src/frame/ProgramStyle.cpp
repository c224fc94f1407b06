#include "frame/ProgramStyle.h"

#include "pixels/PngPicture.h"
#include "widgets/ProgramImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>

#include <vector>

namespace {

QString StylePicturePath(const char* name)
{
    return QLatin1String(":/qt-project.org/styles/commonstyle/images/") + QLatin1String(name);
}

// An icon of those pictures, decoded when it is first drawn: the extension buttons
// they show on are hidden unless the window is too narrow for its bars.
class StylePicturesEngine : public DeferredIconEngine {
public:
    explicit StylePicturesEngine(std::initializer_list<const char*> names) : m_names(names) {}
    QString key() const override { return QStringLiteral("StylePicturesEngine"); }
    QIconEngine* clone() const override { return new StylePicturesEngine(*this); }

private:
    StylePicturesEngine(const StylePicturesEngine&) = default;

    const QIcon& IconFor(QIcon::Mode) override
    {
        if (!m_decoded) {
            m_decoded = true;
            for (const char* name : m_names)
                m_icon.addPixmap(QPixmap::fromImage(ReadPng(StylePicturePath(name))));
        }
        return m_icon;
    }

    std::vector<const char*> m_names;
    bool m_decoded = false;
    QIcon m_icon;
};

QIcon IconFromPngs(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (!QFile::exists(StylePicturePath(name)))
            return {};
    return QIcon(new StylePicturesEngine(names));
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

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const auto* toolBar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    const bool mainWindowToolBar = !widget || qobject_cast<const QMainWindow*>(widget->parentWidget());
    if (element != CE_ToolBar || !toolBar || !mainWindowToolBar || toolBar->toolBarArea != Qt::TopToolBarArea
        || !(toolBar->state & State_Horizontal) || baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion's background without its lines (it draws none outside the four sides),
    // then the lines in its colours.
    QStyleOptionToolBar background = *toolBar;
    background.toolBarArea = Qt::NoToolBarArea;
    QProxyStyle::drawControl(element, &background, painter, widget);
    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    const QRect rect = toolBar->rect;
    auto row = [&](int y, const QColor& colour) { painter->fillRect(QRect(rect.left(), y, rect.width(), 1), colour); };
    if (toolBar->positionOfLine == QStyleOptionToolBar::End || toolBar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
        row(rect.bottom(), light);
        row(rect.bottom() - 1, shadow);
    } else {
        row(rect.bottom(), shadow);
    }
    row(rect.top(), light);
}
