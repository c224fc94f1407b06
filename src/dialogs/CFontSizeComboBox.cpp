/*
 * Lists the font sizes as text with the number kept as item data, so that selecting and reading
 * need no parsing.
 */
#include "dialogs/CFontSizeComboBox.h"

#include "dialogs/PropertyValues.h"

CFontSizeComboBox::CFontSizeComboBox(QWidget* parent)
    : QComboBox(parent)
{
    for (int size : kFontSizes)
        addItem(QStringLiteral("%1 pt").arg(size), size);
    setCurrentIndex(-1);
}

void CFontSizeComboBox::SelectSize(int points)
{
    // An unlisted size such as 13 gives -1, which clears the selection.
    setCurrentIndex(findData(points));
}

int CFontSizeComboBox::Size() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}
