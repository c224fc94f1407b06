#include "frame/CStatusBarCtrl.h"

#include <QLabel>
#include <QResizeEvent>

CStatusBarCtrl::CStatusBarCtrl(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(true);
    for (QLabel*& part : m_parts) {
        part = new QLabel(this);
        // Plain text keeps characters such as < in a message from being read as markup.
        part->setTextFormat(Qt::PlainText);
        part->setIndent(4);
    }
    setMinimumHeight(fontMetrics().height() + 8);
    PlaceParts();
}

void CStatusBarCtrl::SetText(int part, const QString& text)
{
    // part must be 0 or 1; at() throws for anything else, including a negative number, which
    // becomes a huge size_t.
    m_parts.at(size_t(part))->setText(text);
}

QString CStatusBarCtrl::Text(int part) const
{
    return m_parts.at(size_t(part))->text();
}

int CStatusBarCtrl::SecondPartLeft() const
{
    // A bar 1000 wide splits at 800. One 150 wide splits at 0, so the second part takes all 150
    // pixels.
    return qMax(0, width() - kSecondPartWidth);
}

void CStatusBarCtrl::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    PlaceParts();
}

void CStatusBarCtrl::PlaceParts()
{
    const int split = SecondPartLeft();
    const int readout = qMax(0, split - kReadoutWidth);
    m_parts[0]->setGeometry(0, 0, readout, height());
    m_parts[kReadoutPart]->setGeometry(readout, 0, split - readout, height());
    m_parts[1]->setGeometry(split, 0, width() - split, height());
}
