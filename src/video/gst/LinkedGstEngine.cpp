// Linked into every program that links the engine itself (tests, benchmarks, the
// companion), so that their MediaPlayer runs on it instead of loading the module,
// which would bring a second copy of the engine's state (the synthetic camera, the
// GStreamer types) into the process. It only stores a pointer.
#include "video/MediaPlayer.h"
#include "video/gst/GstMediaEngine.h"

namespace {
const bool g_registered = (MediaPlayer::UseLinkedEngine(GstMediaEngine::Module()), true);
}
