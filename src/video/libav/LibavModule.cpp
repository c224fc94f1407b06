// The entry point of the libav module.
#include "video/libav/LibavAsfWriter.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const AsfBackend* ZelvioAsfBackend()
{
    static const AsfBackend backend{[]() -> AsfWriterBackend* { return new LibavAsfWriter; },
                                    LibavRepairUnfinishedRecordings, LibavSetLowSpaceBytes};
    return &backend;
}
