#pragma once
#include "shapes/CShape.h"

// A text box: a multi-line text in the shape's font and colour, wrapped in its frame, on a
// transparent or filled background.
class CComment : public CShape {
public:
    // background meaning "paint nothing"; any other value fills the box.
    static constexpr int kTransparent = 0x00FFFFFF;

    CComment();

    QString GetState() const override;
    bool SetState(const QString& state) override;
    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;
    void Draw(Graphics& graphics) const override;

    // Sizes the box to its text, unwrapped; used when a file gives only a position.
    void SizeToText();

    int background = kTransparent; // 0xAARRGGBB as it is, not a colour reference
};
