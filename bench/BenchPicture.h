#pragma once

class CMyImage;

// The size of the camera's full picture.
inline constexpr int kCameraWidth = 2592, kCameraHeight = 1944;

// A bottom-up 24-bit camera picture of a microscope field: shading, cells and sensor
// noise, so that filters and encoders meet edges, flat parts and grain as they do there.
// Other sizes repeat the same field.
void MakeCameraPicture(CMyImage& picture, int width = kCameraWidth, int height = kCameraHeight);
