// The entry point of libzelvio_gst.so, the only symbol it exports.
#include "video/gst/GstMediaEngine.h"

extern "C" __attribute__((visibility("default"))) const MediaEngineModule* ZelvioMediaEngine()
{
    return GstMediaEngine::Module();
}
