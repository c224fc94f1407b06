#pragma once
#include "shapes/BaseLine.h"

#include <optional>

class CScale;

// A distance ruler: a segment with a bar across each end and, beside its middle, its
// length in the unit of the document's scale.
class CRuler : public BaseLine {
public:
    CRuler();

    QString GetState() const override;
    bool SetState(const QString& state) override;
    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;
    void Draw(Graphics& graphics) const override;

    // The length in the scale's unit, rounded to hundredths as the label shows it;
    // nothing without a scale.
    std::optional<double> MeasuredLength(const CScale* scale) const;
    // text = the length in the scale's unit, or "?" without a scale.
    void UpdateMeasurement(const CScale* scale);

    int arrowEnds = 0; // fixed by the class: bars for a ruler, arrow heads for a scale
};
