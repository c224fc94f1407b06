#pragma once
// A camera made of GStreamer's test sources, which the media engine adds on request
// (see video/gst/SyntheticCameraDevices.h). Lets tests, and a person without the
// camera, use preview, capture and recording.

namespace SyntheticCamera {
// Whether the command line (--synthetic-camera) or ZELVIO_SYNTHETIC_CAMERA=1 asks for it.
bool Requested(int argc, char** argv);
}
