#pragma once
#include <QFont>
#include <QRect>

// Dialog layouts are given in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect ToPixels(int x, int y, int width, int height) const;
    int X(int units) const;
    int Y(int units) const;

private:
    int m_baseX;
    int m_baseY;
};
