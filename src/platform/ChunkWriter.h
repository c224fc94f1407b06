#pragma once
#include <QtGlobal>

#include <cstdint>
#include <functional>

class QIODevice;

// Writes `rows` rows of `rowBytes` bytes to the device in chunks of up to `chunkRows` rows,
// `fill(first, count, chunk)` making each chunk on a thread of its own while the device
// takes the one before: the rows are made in the time the writes take. False as soon as the
// device refuses a write; the rows not yet made are then not made.
bool WriteRowChunks(QIODevice& device, int rows, int chunkRows, qsizetype rowBytes,
                    const std::function<void(int first, int count, uint8_t* chunk)>& fill);
