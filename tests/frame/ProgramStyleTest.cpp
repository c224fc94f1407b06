#include "TestSupport.h"

#include "frame/ProgramStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

// The extension arrows read without probing must be the very pictures the style
// itself would give, at every size and in both directions.
TEST(ProgramStyle, ExtensionArrowsAreTheStylesOwn)
{
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ProgramStyle ours(QStringLiteral("Fusion"));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        for (const QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            const QIcon expected = plain->standardIcon(which, &option);
            const QIcon actual = ours.standardIcon(which, &option);
            ASSERT_FALSE(actual.isNull());
            for (const int side : {5, 8, 16, 32}) {
                const QImage want = expected.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
                const QImage got = actual.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
                EXPECT_EQ(got, want) << "picture " << which << " at " << side << " px, direction " << direction;
            }
        }
    }
    // Anything else is the base style's.
    EXPECT_EQ(ours.standardIcon(QStyle::SP_LineEditClearButton).pixmap(16).toImage(),
              plain->standardIcon(QStyle::SP_LineEditClearButton).pixmap(16).toImage());
}

// The main window's toolbar looks exactly as Fusion draws it, wherever it lies and
// whichever line of toolbars it is on.
TEST(ProgramStyle, ToolBarIsDrawnAsFusionDrawsIt)
{
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ProgramStyle ours(QStringLiteral("Fusion"));
    auto draw = [](const QStyle& style, const QStyleOptionToolBar& option) {
        QImage image(1100, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(200, 120, 40));
        QPainter painter(&image);
        style.drawControl(QStyle::CE_ToolBar, &option, &painter, nullptr);
        return image;
    };
    for (const Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea}) {
        for (const auto line : {QStyleOptionToolBar::OnlyOne, QStyleOptionToolBar::Beginning,
                                QStyleOptionToolBar::Middle, QStyleOptionToolBar::End}) {
            for (const bool horizontal : {true, false}) {
                QStyleOptionToolBar option;
                option.rect = QRect(7, 11, 1024, 46);
                option.palette = plain->standardPalette();
                option.state = horizontal ? QStyle::State_Horizontal : QStyle::State_None;
                option.toolBarArea = area;
                option.positionOfLine = line;
                EXPECT_EQ(draw(ours, option), draw(*plain, option))
                    << "area " << area << ", line " << line << ", horizontal " << horizontal;
            }
        }
    }
}
