#pragma once
#include "shapes/CShape.h"

// One counted mark: a filled dot of 10 × 10 pixels in the colour of its group. It can be
// moved but not resized.
class CCounter : public CShape {
public:
    static constexpr int kGroupCount = 5;
    static constexpr int kDiameter = 10;

    CCounter();

    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;
    void Draw(Graphics& graphics) const override;

    // Takes the group and its colour; a group outside 0 to 4 becomes group 0.
    void SetColorIndex(int index);
    // The dot's frame centred on the point.
    void CenterOn(QPoint centre);

    int colorIndex = 0;
};

// A group's share of all the counters in whole percent, halves away from zero, as the
// counters dialog shows it; 0 when there is no counter.
int CounterShare(int count, int total);
