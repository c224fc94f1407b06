#pragma once
#include "shapes/CRuler.h"

#include <QSize>
#include <optional>

// The scale bar that calibrates a document: a segment over a feature of known size, drawn
// with arrow heads at both ends and labelled with its size and unit.
class CScale : public CRuler {
public:
    CScale();

    QString GetState() const override;
    bool SetState(const QString& state) override;
    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;

    // text = the size rounded to hundredths, a space and the unit.
    void UpdateLabel();
    void UpdateObjectiveLabel();
    // Page pixels per unit of length; 0 for a size of 0.
    double PixelsPerUnit() const;
    // Takes the other's colour, font, frame, objective, size, unit and relative length.
    void CopyFrom(const CScale& other);
    // Same objective, unit, size and segment length; place, direction, colour and font aside.
    bool SameAs(const CScale& other) const;
    // Older documents give the length as a fraction of the image's diagonal: the segment
    // becomes horizontal with that length. No image counts as a diagonal of -1 × -1.
    void ApplyRelative(std::optional<QSize> image);

    int objective = 4;
    QString objectiveLabel;
    double size = 1.0;
    QString unit;
    double relative = -1.0;
};
