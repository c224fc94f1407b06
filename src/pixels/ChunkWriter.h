#pragma once
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <span>

class QFileDevice;
class QIODevice;

// Has the disk start on what a file has taken so far, a few megabytes at a time, without
// waiting for it: the flush that makes a saved file durable then waits for the last of it
// only.
class WriteBehind {
public:
    // The file now holds its bytes up to `end`.
    void Written(const QFileDevice& file, qint64 end);

private:
    qint64 m_started = 0;
};

// Writes `rows` rows of `rowBytes` bytes to the device in chunks of up to `chunkRows` rows,
// `fill(first, count, chunk)` making each chunk on a thread of its own while the device
// takes the one before: the rows are made in the time the writes take. False as soon as the
// device refuses a write; the rows not yet made are then not made.
bool WriteRowChunks(QIODevice& device, int rows, int chunkRows, qsizetype rowBytes,
                    const std::function<void(int first, int count, uint8_t* chunk)>& fill);

// Bytes to write that lie elsewhere, written one piece after the other by WritePieces.
struct WritePiece {
    const void* data;
    qint64 bytes;
};

// Writes the pieces in order: to an open file in as few calls as the system takes, straight
// from where they lie; to any other device one write each. False as soon as a write is refused.
bool WritePieces(QIODevice& device, std::span<const WritePiece> pieces);
