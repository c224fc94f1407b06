#pragma once

// The settings of one corrected image version, passed whole each time: a version is
// always computed afresh from the image as opened. The neutral record changes nothing.
struct EffectParams {
    int brightness = 0;         // -255..255
    int contrast = 0;           // -100..100
    float blurRadius = 0;       // 0..10, 0 = no blur
    int blurExpandEdge = 0;     // always 0
    float sharpenRadius = 10.0f;
    float sharpenAmount = 0;    // 0..100, 0 = no sharpening
    int grayscale = 0;
    int sketch = 0;

    bool operator==(const EffectParams&) const = default;
};

class CMyImage;

// The correction pane's controls: three sliders −100..100 and the two check boxes.
struct CorrectionControls {
    int brightness = 0;
    int contrast = 0;
    int sharpness = 0; // below 0 blurs, above 0 sharpens
    bool grey = false;
    bool sketch = false;

    bool operator==(const CorrectionControls&) const = default;
};

// The record the controls ask for, and the controls that show a version again; both round
// halves away from zero (brightness slider 50 is level 128, and level 128 shows 50).
EffectParams RecordFromControls(const CorrectionControls& controls);
CorrectionControls ControlsFromVersion(const CMyImage& version);
