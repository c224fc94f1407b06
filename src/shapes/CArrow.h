#pragma once
#include "shapes/BaseLine.h"

// A straight line from the start point to the end point, with an arrow head at the end
// unless arrowHead is 0.
class CArrow : public BaseLine {
public:
    CArrow();

    QString GetState() const override;
    bool SetState(const QString& state) override;
    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;
    void Draw(Graphics& graphics) const override;

    int arrowHead = 1;
};
