#pragma once
#include "shapes/CShape.h"

// A rectangle outline drawn in its frame; hit on its border only.
class CRectangle : public CShape {
public:
    CRectangle();

    bool HitTest(int px, int py) const override;
    QString GetState() const override;
    bool SetState(const QString& state) override;
    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;
    void Draw(Graphics& graphics) const override;

    // The length of its outline in page pixels.
    virtual double Perimeter() const;
};
