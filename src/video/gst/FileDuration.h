#pragma once
// How long a video file lasts, when its header may lie.
#include <QString>

// The duration a file's header gives (seconds), unless its data contradicts it (a
// damaged header): then the time its packets span, read to the end of the file without
// decoding, or -1 (unknown) when they cannot be read.
double CheckedDuration(const QString& path, double seconds);
