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
    // Page pixels per metre when the unit is a length the program knows (nm, µm, mm, cm, m,
    // in), else nothing.
    std::optional<double> PixelsPerMetre() const;
    // A length in page pixels in the scale's unit, rounded to hundredths as labels show
    // it; 0 when the scale has no pixels per unit.
    double ToUnit(double pixels) const;
    // Takes the other's colour, font, frame, objective, size, unit and relative length.
    void CopyFrom(const CScale& other);
    // Same objective, unit, size and segment length (the one of the larger picture carried to
    // the smaller when both scales know theirs); place, direction, colour and font aside.
    bool SameAs(const CScale& other) const;
    // Older documents give the length as a fraction of the image's diagonal: the segment
    // becomes horizontal with that length. No image counts as a diagonal of -1 × -1.
    void ApplyRelative(std::optional<QSize> image);
    // Carries the scale over to a picture of that size whose top-left pixel is at origin on
    // the page: on a picture of the same proportions the segment and its place follow the
    // width ratio (rounded) and the scale takes that size; a scale with no picture size
    // stays as it is. False, changing nothing, when the proportions differ.
    bool FitToPicture(QSize target, QPoint origin);

    // Whether two picture sizes have the same proportions, allowing for the rounding of
    // each side to whole pixels when a picture is scaled (up to one pixel either way on
    // the smaller picture): 2592 × 1944, 1296 × 972 and 1280 × 960 are all 4:3.
    static bool SameProportions(QSize a, QSize b);

    int objective = 4;
    QString objectiveLabel;
    double size = 1.0;
    QString unit;
    double relative = -1.0;

    // The size of the picture the segment was measured on, when known; files keep it in
    // attributes of the scale element, which readers that do not know them pass over.
    std::optional<QSize> picture;
};
