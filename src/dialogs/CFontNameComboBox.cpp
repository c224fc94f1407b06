/*
 * Fills a combo box with the installed scalable font families and maps between a family name and
 * the selected row, with no selection standing for an empty name.
 */
#include "dialogs/CFontNameComboBox.h"

#include <QFontDatabase>

CFontNameComboBox::CFontNameComboBox(QWidget* parent)
    : QComboBox(parent)
{
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            families.append(family);
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    for (const QString& family : families) {
        addItem(family);
        QFont face(family);
        face.setPointSize(10);
        setItemData(count() - 1, face, Qt::FontRole);
    }
    // A combo box selects the first item added to it, so the selection is cleared to start with no
    // font.
    setCurrentIndex(-1);
}

void CFontNameComboBox::SelectName(const QString& name)
{
    // MatchFixedString ignores case by default; an unknown name gives -1 and so clears the
    // selection.
    setCurrentIndex(name.isEmpty() ? -1 : findText(name, Qt::MatchFixedString));
}

QString CFontNameComboBox::Name() const
{
    return currentIndex() < 0 ? QString() : currentText();
}
