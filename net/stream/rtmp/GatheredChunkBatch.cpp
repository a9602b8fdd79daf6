#include "net/stream/rtmp/GatheredChunkBatch.h"

#include <cstring>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"

namespace {

// Enough for the headers of a full batch of small chunks, so that the copy
// area does not grow while the batches stay ordinary.
constexpr size_t kReservedCopyBytes = 16384;

}  // namespace

GatheredChunkBatch::GatheredChunkBatch(int32_t byteCapacity) : m_byteCapacity(byteCapacity) {
    m_copied.reserve(kReservedCopyBytes);
    m_held.reserve(size_t(kMaxPieces / 2));
}

GatheredChunkBatch::~GatheredChunkBatch() {
    for (MediaMessage* message : m_held)
        MediaMessage::release(message);
}

bool GatheredChunkBatch::take(void* context, const uint8_t* header, int32_t headerBytes, const uint8_t* payload,
                              int32_t payloadBytes, bool lent) {
    auto* batch = static_cast<GatheredChunkBatch*>(context);
    // A header and a payload: at most two pieces.
    if (batch->m_laid || batch->m_pieceCount + 2 > kMaxPieces)
        return false;
    if (!batch->isEmpty() && int64_t(batch->m_bytes) + headerBytes + payloadBytes > batch->m_byteCapacity)
        return false;
    batch->add(header, headerBytes, true);
    batch->add(payload, payloadBytes, !lent);
    return true;
}

void GatheredChunkBatch::add(const uint8_t* bytes, int32_t n, bool copy) {
    if (n <= 0)
        return;
    iovec* last = m_pieceCount > 0 ? &m_pieces[m_pieceCount - 1] : nullptr;
    if (copy) {
        m_copied.insert(m_copied.end(), bytes, bytes + n);
        // Copies lie one after the other: a copy after a copy extends it.
        if (last != nullptr && last->iov_base == nullptr)
            last->iov_len += size_t(n);
        else
            m_pieces[m_pieceCount++] = iovec{nullptr, size_t(n)};
    } else {
        // A copied piece has no base yet (lay() gives it one): only a lent
        // piece can be extended.
        const bool lentBefore = last != nullptr && last->iov_base != nullptr;
        if (lentBefore && static_cast<const uint8_t*>(last->iov_base) + last->iov_len == bytes)
            last->iov_len += size_t(n);
        else
            m_pieces[m_pieceCount++] = iovec{const_cast<uint8_t*>(bytes), size_t(n)};
    }
    m_bytes += n;
}

void GatheredChunkBatch::hold(MediaMessage* message) {
    m_held.push_back(message);
}

void GatheredChunkBatch::lay() {
    if (m_laid)
        return;
    m_laid = true;
    size_t offset = 0;
    for (int32_t i = 0; i < m_pieceCount; i++) {
        iovec& piece = m_pieces[i];
        if (piece.iov_base != nullptr)
            continue;
        piece.iov_base = m_copied.data() + offset;
        offset += piece.iov_len;
    }
}

const iovec* GatheredChunkBatch::unwritten() {
    lay();
    return m_pieces + m_firstUnwritten;
}

int32_t GatheredChunkBatch::unwrittenCount() {
    lay();
    return m_pieceCount - m_firstUnwritten;
}

void GatheredChunkBatch::advance(size_t n) {
    lay();
    m_written += int32_t(n);
    while (n > 0 && m_firstUnwritten < m_pieceCount) {
        iovec& piece = m_pieces[m_firstUnwritten];
        const size_t used = n < piece.iov_len ? n : piece.iov_len;
        piece.iov_base = static_cast<uint8_t*>(piece.iov_base) + used;
        piece.iov_len -= used;
        n -= used;
        if (piece.iov_len == 0)
            m_firstUnwritten++;
    }
}

void GatheredChunkBatch::finish(RtmpChunkWriter& writer) {
    for (MediaMessage* message : m_held)
        MediaMessage::release(message);
    m_held.clear();
    m_copied.clear();
    m_pieceCount = 0;
    m_firstUnwritten = 0;
    m_laid = false;
    m_bytes = 0;
    m_written = 0;
    writer.lentSlicesWritten();
}
