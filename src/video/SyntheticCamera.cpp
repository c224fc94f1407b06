/*
 * Tells whether the test camera is wanted, from an exact command-line argument or the environment.
 */
#include "video/SyntheticCamera.h"

#include <QByteArray>
#include <cstring>

namespace SyntheticCamera {

bool Requested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--synthetic-camera") == 0)
            return true;
    }
    return qgetenv("ZELVIO_SYNTHETIC_CAMERA") == "1";
}

}
