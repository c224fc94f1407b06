#pragma once
#include "document/EffectParams.h"

class CMyImage;

// The corrections of an image version, each in place on the image's own pixels.
//
// Brightness-contrast, a 256-entry table per channel: v' = (v + brightness − 128) × f + 128,
// rounded and clamped, with f = (100 + contrast) ÷ 100 for a negative contrast (−100 turns the
// picture flat grey) and f = 100 ÷ (100 − 0.9 × contrast) for a positive one (+100 is ×10).
// Brightness +255 turns the picture white, −255 black.
// Blur: a Gaussian of standard deviation radius ÷ 2 (radius 10: σ = 5 pixels, plainly soft at
// 100 %), edges repeated.
// Sharpen: an unsharp mask v' = v + amount ÷ 100 × (v − Gaussian(v)) with σ = radius ÷ 5
// (2 pixels for the fixed radius 10): amount 100 doubles the fine contrast while the narrow
// blur keeps the halos thin.
// Grey: the matrix 0.299 red + 0.587 green + 0.114 blue into all three channels, rounded.
//
// 24- and 32-bit pictures take every step; 16-bit ones go through 8 bits per channel; an
// 8-bit grey picture is one grey channel; other palette pictures change their colour table
// (brightness-contrast and grey) and are not blurred or sharpened.
void ApplyBrightnessContrast(CMyImage& image, int brightness, int contrast);
void ApplyBlur(CMyImage& image, float radius);
void ApplySharpen(CMyImage& image, float radius, float amount);
void ApplyGreyMatrix(CMyImage& image);

// The sketch's exact steps, each into a new target image; false (target cleared) when the
// source does not qualify or memory runs out.
// Edge magnitude: the Sobel kernels ÷ 4 per channel (an 8-bit grey picture's indices, the
// colour channels of 16-, 24- and 32-bit ones), a neighbour outside the picture taken as the
// centre, √(gx² + gy²) truncated and clamped. Refused below 8 bits and for 8-bit colour tables.
bool EdgeMagnitudeImage(CMyImage& target, const CMyImage& source);
// A copy with each channel c at 255 − c; at 8 bits or fewer the colour table is inverted.
bool InvertImage(CMyImage& target, const CMyImage& source);
// An 8-bit bottom-up picture with the grey table (i, i, i, 0), each index
// trunc(green × 0.587 + red × 0.299 + blue × 0.114) of the source colour.
bool GreyConversionImage(CMyImage& target, const CMyImage& source);

// A corrected version of `base` into `version`: the effects in order, the version's settings
// and corrected mark, then the sketch (edge magnitude, inversion, grey conversion), which
// leaves the picture as it was when a step fails but is still reported. The first effect
// reads the base and writes the version, so the base is not copied first. False when memory
// for the version runs out. The version may be the base itself (in place).
bool ApplyCorrectionSteps(CMyImage& version, const CMyImage& base, const EffectParams& params);
void ApplyCorrectionSteps(CMyImage& image, const EffectParams& params);
