/*
 * Converts between slider positions and effect settings, in both directions, by linear scaling.
 */
#include "document/EffectParams.h"

#include "document/CMyImage.h"

#include <cmath>

EffectParams RecordFromControls(const CorrectionControls& controls)
{
    EffectParams params;
    params.brightness = int(std::lround(controls.brightness / 100.0 * 255));
    params.contrast = int(std::lround(controls.contrast / 100.0 * 100));
    // One slider drives two effects, so at most one is set: −30 gives blur radius 3, 30 gives
    // sharpen amount 30, and 0 leaves both off.
    if (controls.sharpness < 0)
        params.blurRadius = float(-controls.sharpness / 100.0 * 10);
    else if (controls.sharpness > 0)
        params.sharpenAmount = float(controls.sharpness / 100.0 * 100);
    params.grayscale = controls.grey ? 1 : 0;
    params.sketch = controls.sketch ? 1 : 0;
    return params;
}

CorrectionControls ControlsFromVersion(const CMyImage& version)
{
    CorrectionControls controls;
    // Levels are finer than slider steps, so a position survives the round trip: −30 becomes level
    // −77, which reads back as −30.2, rounded to −30.
    controls.brightness = int(std::lround(version.m_brightness / 255.0 * 100));
    controls.contrast = int(std::lround(version.m_contrast / 100.0 * 100));
    if (version.m_blurRadius > 0)
        controls.sharpness = -int(std::lround(version.m_blurRadius / 10.0 * 100));
    else if (version.m_sharpenAmount > 0)
        controls.sharpness = int(std::lround(version.m_sharpenAmount / 100.0 * 100));
    controls.grey = version.m_grayscale != 0;
    controls.sketch = version.m_sketch != 0;
    return controls;
}
