#include "content/parsing/SwfDecompressor.h"

#include <libdeflate.h>
#include <lzma/LzmaDec.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "content/parsing/RefCountedBuffer.h"
#include "memory/SystemMalloc.h"

// zlib reads the header and the check value; the check is summed by
// libdeflate, whose vector loop takes a fraction of zlib's time, over each
// step's output as it is written.
struct SwfDecompressor::ZlibState {
    z_stream stream;
    uint32_t adler;
    // The last four input bytes inflate consumed: at the stream's end, its
    // check value (big-endian), which may span chunks.
    uint8_t tail[4];
};

struct SwfDecompressor::LzmaState {
    CLzmaDec decoder;
    bool probsAllocated;
    bool finishing;
};

namespace {

void* lzmaAllocate(void*, size_t size) {
    return size == 0 ? nullptr : TXgc::systemMalloc(size, 0);
}

void lzmaRelease(void*, void* block) {
    TXgc::systemFree(block);
}

ISzAlloc kLzmaAllocator = {lzmaAllocate, lzmaRelease};

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The end of what output may write: the buffer's writable pages, never
// past the declared length.
size_t writableEnd(const RefCountedBuffer& buffer, int32_t capacity) {
    return std::min(buffer.writable, size_t(std::max(capacity, 0)));
}

// Output about to be written at `at` finds its page writable; there is
// nothing to make past the declared length.
bool makeRoomAt(RefCountedBuffer& buffer, size_t at, int32_t capacity) {
    return at >= size_t(std::max(capacity, 0)) || at < buffer.writable || buffer.makeWritable(at + 1);
}

}  // namespace

SwfDecompressor* SwfDecompressor::create(Kind kind) {
    auto* decompressor = new (std::nothrow) SwfDecompressor(kind);
    if (decompressor == nullptr)
        return nullptr;
    if (kind == Kind::Zlib) {
        decompressor->m_zlib = new (std::nothrow) ZlibState{};
        // Window bits 15: a zlib header is expected.
        if (decompressor->m_zlib == nullptr || inflateInit2(&decompressor->m_zlib->stream, 15) != Z_OK) {
            delete decompressor->m_zlib;
            decompressor->m_zlib = nullptr;
            delete decompressor;
            return nullptr;
        }
        inflateValidate(&decompressor->m_zlib->stream, 0);
        decompressor->m_zlib->adler = 1;
    }
    return decompressor;
}

SwfDecompressor::~SwfDecompressor() {
    if (m_zlib != nullptr) {
        inflateEnd(&m_zlib->stream);
        delete m_zlib;
    }
    if (m_lzma != nullptr) {
        if (m_lzma->probsAllocated)
            LzmaDec_FreeProbs(&m_lzma->decoder, &kLzmaAllocator);
        delete m_lzma;
    }
}

bool SwfDecompressor::collectLzmaHeader(const uint8_t*& input, int32_t& length) {
    const int32_t take = std::min(length, kLzmaHeaderSize - m_lzmaHeaderCollected);
    if (take > 0) {
        std::memcpy(m_lzmaHeader + m_lzmaHeaderCollected, input, size_t(take));
        m_lzmaHeaderCollected += take;
        input += take;
        length -= take;
    }
    return m_lzmaHeaderCollected == kLzmaHeaderSize;
}

bool SwfDecompressor::step(const uint8_t* input, int32_t length, RefCountedBuffer& buffer, int32_t capacity,
                           int32_t* produced) {
    *produced = 0;
    if (m_kind == Kind::Zlib)
        return inflateStep(input, length, buffer, capacity, produced);
    return lzmaStep(input, length, buffer, capacity, produced);
}

bool SwfDecompressor::inflateStep(const uint8_t* input, int32_t length, RefCountedBuffer& buffer,
                                  int32_t capacity, int32_t* produced) {
    if (m_finished)
        return true;
    // Input the last step could not place lies beyond the declared length.
    if (m_leftOver != 0)
        return false;
    z_stream& stream = m_zlib->stream;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = uInt(std::max(length, 0));
    size_t at = size_t(std::max(buffer.length, 0));
    int result = Z_OK;
    for (;;) {
        if (!makeRoomAt(buffer, at, capacity))
            return false;
        const size_t end = writableEnd(buffer, capacity);
        stream.next_out = const_cast<uint8_t*>(buffer.data) + at;
        stream.avail_out = uInt(end - at);
        result = inflate(&stream, Z_NO_FLUSH);
        const size_t written = (end - at) - stream.avail_out;
        m_zlib->adler = uint32_t(libdeflate_adler32(m_zlib->adler, buffer.data + at, written));
        at += written;
        *produced += int32_t(written);
        // Output that filled the writable pages short of the declared
        // length goes on into the next ones.
        if (result != Z_OK || stream.avail_out != 0 || end >= size_t(capacity))
            break;
    }
    m_leftOver = stream.avail_in;
    keepTail(input, size_t(std::max(length, 0)) - stream.avail_in);
    if (result == Z_STREAM_END) {
        // A wrong check value fails as zlib's own check would.
        const uint8_t* check = m_zlib->tail;
        m_finished = m_zlib->adler ==
                     (uint32_t(check[0]) << 24 | uint32_t(check[1]) << 16 | uint32_t(check[2]) << 8 | check[3]);
        return m_finished;
    }
    // Z_BUF_ERROR only says nothing could move: with input left that is a
    // full buffer, which the next step reports.
    return result == Z_OK || (result == Z_BUF_ERROR && stream.avail_in == 0);
}

void SwfDecompressor::keepTail(const uint8_t* consumed, size_t count) {
    uint8_t* tail = m_zlib->tail;
    if (count >= sizeof(m_zlib->tail)) {
        std::memcpy(tail, consumed + count - sizeof(m_zlib->tail), sizeof(m_zlib->tail));
        return;
    }
    std::memmove(tail, tail + count, sizeof(m_zlib->tail) - count);
    std::memcpy(tail + sizeof(m_zlib->tail) - count, consumed, count);
}

bool SwfDecompressor::lzmaStep(const uint8_t* input, int32_t length, RefCountedBuffer& buffer,
                               int32_t capacity, int32_t* produced) {
    if (m_lzma == nullptr) {
        m_lzma = new (std::nothrow) LzmaState{};
        if (m_lzma == nullptr)
            return false;
        LzmaDec_Construct(&m_lzma->decoder);
        if (LzmaDec_AllocateProbs(&m_lzma->decoder, m_lzmaHeader + 4, LZMA_PROPS_SIZE, &kLzmaAllocator) !=
            SZ_OK)
            return false;
        m_lzma->probsAllocated = true;
        LzmaDec_Init(&m_lzma->decoder);
    }
    if (m_finished)
        return true;
    const uint32_t compressedLength = readU32(m_lzmaHeader);
    if (m_lzmaConsumed >= compressedLength)
        return false;
    // The stream's last bytes are decoded with its end required.
    const int64_t threshold = int64_t(compressedLength) - 6;
    // The content's buffer is the dictionary: decoded bytes stay where later
    // matches find them, and nothing is copied twice. The header bytes
    // before the body are never reachable: matches may not reach back past
    // the first decoded byte.
    CLzmaDec& decoder = m_lzma->decoder;
    decoder.dic = const_cast<uint8_t*>(buffer.data);
    decoder.dicBufSize = SizeT(capacity);
    decoder.dicPos = SizeT(std::max(buffer.length, 0));
    int64_t remaining = std::max(length, 0);
    // Output the decoder holds back at the end of the writable pages.
    bool heldBack = false;
    while (remaining > 0 || heldBack) {
        if (int64_t(m_lzmaConsumed) + remaining >= threshold)
            m_lzma->finishing = true;
        if (!makeRoomAt(buffer, decoder.dicPos, capacity))
            return false;
        const SizeT limit = writableEnd(buffer, capacity);
        // Short of the declared length the stream cannot be required to end.
        const bool whole = limit == SizeT(capacity);
        SizeT used = SizeT(remaining);
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        const SizeT before = decoder.dicPos;
        const SRes result =
            LzmaDec_DecodeToDic(&decoder, limit, input, &used,
                                m_lzma->finishing && whole ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
        *produced += int32_t(decoder.dicPos - before);
        m_lzmaConsumed += uint32_t(used);
        input += used;
        remaining -= int64_t(used);
        if (result != SZ_OK)
            return false;
        heldBack = !whole && decoder.dicPos == limit;
        if (heldBack)
            continue;
        switch (status) {
            case LZMA_STATUS_FINISHED_WITH_MARK:
                m_finished = true;
                return remaining == 0;
            case LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK:
                // A stream without an end mark ends where the declared
                // length does.
                if (decoder.dicPos != decoder.dicBufSize)
                    return false;
                m_finished = true;
                return remaining == 0;
            case LZMA_STATUS_NEEDS_MORE_INPUT:
                if (m_lzma->finishing && remaining > 0)
                    return false;
                break;
            default:
                // Not finished with the buffer full: data past the declared
                // length.
                return false;
        }
    }
    return true;
}
