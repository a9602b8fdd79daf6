#include "vm/library/data/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

namespace Nerith {

namespace {

// ---- Allocation through the caller's allocator ----

void* zlibAllocate(void* opaque, unsigned items, unsigned size) {
    const CodecMemory* memory = static_cast<const CodecMemory*>(opaque);
    // zlib asks for items * size; both are small, but the product is
    // checked in 64 bits all the same.
    const uint64_t bytes = uint64_t(items) * size;
    if (bytes > SIZE_MAX)
        return Z_NULL;
    void* block = memory->allocate(size_t(bytes));
    return block != nullptr ? block : Z_NULL;
}

void zlibRelease(void* opaque, void* block) {
    static_cast<const CodecMemory*>(opaque)->release(block);
}

// The LZMA SDK passes its allocator record back to the calls; ours carries
// the caller's allocator behind it.
struct LzmaAllocator {
    ISzAlloc record;
    const CodecMemory* memory;
};

void* lzmaAllocate(void* self, size_t size) {
    return size == 0 ? nullptr : static_cast<LzmaAllocator*>(self)->memory->allocate(size);
}

void lzmaRelease(void* self, void* block) {
    if (block != nullptr)
        static_cast<LzmaAllocator*>(self)->memory->release(block);
}

LzmaAllocator lzmaAllocatorOf(const CodecMemory& memory) {
    return LzmaAllocator{{lzmaAllocate, lzmaRelease}, &memory};
}

// An output block that the codec owns until it hands it over.
class OutputBlock {
public:
    explicit OutputBlock(const CodecMemory& memory) : m_memory(memory) {}
    ~OutputBlock() {
        if (m_bytes != nullptr)
            m_memory.release(m_bytes);
    }
    OutputBlock(const OutputBlock&) = delete;
    OutputBlock& operator=(const OutputBlock&) = delete;

    uint8_t* bytes() const { return m_bytes; }
    uint32_t capacity() const { return m_capacity; }

    // Room for `capacity` bytes, keeping the first `keep`.
    bool resize(uint32_t capacity, uint32_t keep) {
        uint8_t* grown = static_cast<uint8_t*>(m_memory.allocate(capacity));
        if (grown == nullptr)
            return false;
        if (keep != 0)
            std::memcpy(grown, m_bytes, keep);
        if (m_bytes != nullptr)
            m_memory.release(m_bytes);
        m_bytes = grown;
        m_capacity = capacity;
        return true;
    }

    void handOver(CodecOutput& output, uint32_t length) {
        output.bytes = m_bytes;
        output.length = length;
        output.capacity = m_capacity;
        m_bytes = nullptr;
        m_capacity = 0;
    }

private:
    const CodecMemory& m_memory;
    uint8_t* m_bytes = nullptr;
    uint32_t m_capacity = 0;
};

int zlibWindowBits(CompressionAlgorithmId algorithm) {
    return algorithm == CompressionAlgorithmId::kZlib ? 15 : -15;
}

void prepareZlibStream(z_stream& stream, const CodecMemory& memory) {
    std::memset(&stream, 0, sizeof stream);
    stream.zalloc = zlibAllocate;
    stream.zfree = zlibRelease;
    stream.opaque = const_cast<CodecMemory*>(&memory);
}

// ---- zlib and raw deflate ----

CodecStatus deflateWhole(CompressionAlgorithmId algorithm, const uint8_t* input, uint32_t length,
                         uint32_t ceiling, const CodecMemory& memory, CodecOutput& output) {
    z_stream stream;
    prepareZlibStream(stream, memory);
    // Best compression, 8 KiB of match state (memory level 8), default
    // strategy.
    const int started = deflateInit2(&stream, 9, Z_DEFLATED, zlibWindowBits(algorithm), 8, Z_DEFAULT_STRATEGY);
    if (started != Z_OK)
        return started == Z_MEM_ERROR ? CodecStatus::kOutOfMemory : CodecStatus::kCorrupt;
    const uint64_t bound = deflateBound(&stream, length);
    OutputBlock block(memory);
    CodecStatus status = CodecStatus::kOk;
    if (bound > ceiling) {
        status = CodecStatus::kTooLarge;
    } else if (!block.resize(uint32_t(bound), 0)) {
        status = CodecStatus::kOutOfMemory;
    } else {
        stream.next_in = const_cast<Bytef*>(input);
        stream.avail_in = length;
        stream.next_out = block.bytes();
        stream.avail_out = block.capacity();
        // The bound guarantees that one call finishes; anything else is a
        // failure, never a short result.
        const int result = deflate(&stream, Z_FINISH);
        if (result == Z_STREAM_END)
            block.handOver(output, uint32_t(stream.total_out));
        else
            status = result == Z_MEM_ERROR ? CodecStatus::kOutOfMemory : CodecStatus::kCorrupt;
    }
    deflateEnd(&stream);
    return status;
}

CodecStatus inflateWhole(CompressionAlgorithmId algorithm, const uint8_t* input, uint32_t length,
                         uint32_t ceiling, const CodecMemory& memory, CodecOutput& output) {
    z_stream stream;
    prepareZlibStream(stream, memory);
    const int started = inflateInit2(&stream, zlibWindowBits(algorithm));
    if (started != Z_OK)
        return started == Z_MEM_ERROR ? CodecStatus::kOutOfMemory : CodecStatus::kCorrupt;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = length;
    OutputBlock block(memory);
    uint32_t produced = 0;
    // Start near the input's size and double: a bomb costs at most twice
    // the ceiling, and only when its bytes really come out.
    uint32_t wanted = std::min(std::max<uint32_t>(length, 4096), ceiling);
    CodecStatus status = CodecStatus::kOk;
    for (;;) {
        if (produced == block.capacity()) {
            if (produced >= ceiling) {
                status = CodecStatus::kTooLarge;
                break;
            }
            if (!block.resize(wanted, produced)) {
                status = CodecStatus::kOutOfMemory;
                break;
            }
            wanted = uint32_t(std::min<uint64_t>(uint64_t(wanted) * 2, ceiling));
        }
        stream.next_out = block.bytes() + produced;
        stream.avail_out = block.capacity() - produced;
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced = block.capacity() - stream.avail_out;
        if (result == Z_STREAM_END) {
            block.handOver(output, produced);
            break;
        }
        // Without room the call may report no progress; with room left it
        // has run out of input: a truncated stream.
        if (result == Z_OK || (result == Z_BUF_ERROR && stream.avail_out == 0))
            continue;
        status = result == Z_MEM_ERROR ? CodecStatus::kOutOfMemory : CodecStatus::kCorrupt;
        break;
    }
    inflateEnd(&stream);
    return status;
}

// ---- LZMA ----

uint32_t readLittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

CodecStatus lzmaCompress(const uint8_t* input, uint32_t length, uint32_t ceiling, const CodecMemory& memory,
                         CodecOutput& output) {
    LzmaAllocator allocator = lzmaAllocatorOf(memory);
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = 9;
    properties.dictSize = 1u << 20;
    properties.numThreads = 1;
    // LZMA rarely grows its input by more than a few percent; a full
    // output is retried with more room.
    uint64_t room = uint64_t(kLzmaHeaderSize) + length + length / 8 + 64;
    OutputBlock block(memory);
    for (;;) {
        if (room > ceiling)
            room = ceiling;
        if (room <= kLzmaHeaderSize)
            return CodecStatus::kTooLarge;
        if (!block.resize(uint32_t(room), 0))
            return CodecStatus::kOutOfMemory;
        SizeT streamLength = block.capacity() - kLzmaHeaderSize;
        SizeT propertiesLength = LZMA_PROPS_SIZE;
        const SRes result = LzmaEncode(block.bytes() + kLzmaHeaderSize, &streamLength, input, length, &properties,
                                       block.bytes(), &propertiesLength, 0, nullptr, &allocator.record,
                                       &allocator.record);
        if (result == SZ_OK && propertiesLength == LZMA_PROPS_SIZE) {
            uint8_t* header = block.bytes();
            for (int i = 0; i < 4; i++)
                header[5 + i] = uint8_t(length >> (8 * i));
            std::memset(header + 9, 0, 4);
            block.handOver(output, uint32_t(kLzmaHeaderSize + streamLength));
            return CodecStatus::kOk;
        }
        if (result == SZ_ERROR_MEM)
            return CodecStatus::kOutOfMemory;
        if (result != SZ_ERROR_OUTPUT_EOF)
            return CodecStatus::kCorrupt;
        if (room == ceiling)
            return CodecStatus::kTooLarge;
        room *= 2;
    }
}

CodecStatus lzmaUncompress(const uint8_t* input, uint32_t length, uint32_t ceiling, const CodecMemory& memory,
                           CodecOutput& output) {
    if (length < kLzmaHeaderSize)
        return CodecStatus::kCorrupt;
    const uint32_t announced = readLittleEndian32(input + 5);
    // A length past 32 bits, or past the ceiling, is refused before any
    // allocation.
    if (readLittleEndian32(input + 9) != 0 || announced > ceiling)
        return CodecStatus::kTooLarge;
    OutputBlock block(memory);
    if (announced != 0 && !block.resize(announced, 0))
        return CodecStatus::kOutOfMemory;
    LzmaAllocator allocator = lzmaAllocatorOf(memory);
    SizeT produced = announced;
    SizeT consumed = length - kLzmaHeaderSize;
    ELzmaStatus state;
    const SRes result = LzmaDecode(block.bytes(), &produced, input + kLzmaHeaderSize, &consumed, input,
                                   LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &state, &allocator.record);
    if (result == SZ_ERROR_MEM)
        return CodecStatus::kOutOfMemory;
    if (result != SZ_OK || produced != announced)
        return CodecStatus::kCorrupt;
    block.handOver(output, announced);
    return CodecStatus::kOk;
}

}  // namespace

CodecStatus compressBytes(CompressionAlgorithmId algorithm, const uint8_t* input, uint32_t length,
                          uint32_t ceiling, const CodecMemory& memory, CodecOutput& output) {
    if (algorithm == CompressionAlgorithmId::kLzma)
        return lzmaCompress(input, length, ceiling, memory, output);
    return deflateWhole(algorithm, input, length, ceiling, memory, output);
}

CodecStatus uncompressBytes(CompressionAlgorithmId algorithm, const uint8_t* input, uint32_t length,
                            uint32_t ceiling, const CodecMemory& memory, CodecOutput& output) {
    if (algorithm == CompressionAlgorithmId::kLzma)
        return lzmaUncompress(input, length, ceiling, memory, output);
    return inflateWhole(algorithm, input, length, ceiling, memory, output);
}

}  // namespace Nerith
