// GatheredChunkBatch: the whole chunks a chunk writer hands its gather sink,
// laid out for one vectored socket write: the header bytes (and the
// writer's own small payloads, which it frees at once) copied into the
// batch, the producers' payload slices lent as they are. The messages pump
// completed stay held until their slices are written; a write that takes
// only part of the batch resumes where it stopped, inside a slice if need
// be.
//
// One thread uses a batch: the writer calls `take` with its lock held,
// then that thread writes the batch and finishes it before it takes more.
#pragma once

#include <sys/uio.h>

#include <climits>
#include <cstdint>
#include <vector>

class MediaMessage;
class RtmpChunkWriter;

class GatheredChunkBatch {
public:
    // One vectored write's worth of pieces.
    static constexpr int32_t kMaxPieces = IOV_MAX;

    // `byteCapacity`: the bytes a batch takes before it refuses more; a
    // chunk larger than that still goes when the batch is empty.
    explicit GatheredChunkBatch(int32_t byteCapacity);
    // Releases the messages still held.
    ~GatheredChunkBatch();
    GatheredChunkBatch(const GatheredChunkBatch&) = delete;
    GatheredChunkBatch& operator=(const GatheredChunkBatch&) = delete;

    // The writer's gather sink (context: the batch): takes the chunk whole
    // or refuses it (full, or a write in progress).
    static bool take(void* batch, const uint8_t* header, int32_t headerBytes, const uint8_t* payload,
                     int32_t payloadBytes, bool lent);
    // A message pump completed: released once the batch is written.
    void hold(MediaMessage* message);

    int32_t bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes == 0; }
    bool isFull() const { return m_bytes >= m_byteCapacity; }

    // ---- Writing ----
    // The pieces not written yet (the first may be a written piece's rest);
    // no more chunks are taken until finish.
    const iovec* unwritten();
    int32_t unwrittenCount();
    // n more bytes went out.
    void advance(size_t n);
    bool isWritten() const { return m_written == m_bytes; }
    // The batch went out, or never will (the connection ended): the held
    // messages are released, the writer learns its lent slices are no
    // longer read, and the batch is empty again.
    void finish(RtmpChunkWriter& writer);

private:
    void add(const uint8_t* bytes, int32_t n, bool copy);
    // Points the copied pieces into the copy area, which no longer grows.
    void lay();

    int32_t m_byteCapacity;
    // Copied pieces have a null base until `lay`: the copy area may move
    // while it grows, and they lie in it in order.
    iovec m_pieces[kMaxPieces];
    int32_t m_pieceCount = 0;
    int32_t m_firstUnwritten = 0;
    bool m_laid = false;
    int32_t m_bytes = 0;
    int32_t m_written = 0;
    std::vector<uint8_t> m_copied;
    std::vector<MediaMessage*> m_held;
};
