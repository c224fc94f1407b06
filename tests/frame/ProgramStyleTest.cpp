#include "TestSupport.h"

#include "frame/ProgramStyle.h"

#include <QImage>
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
