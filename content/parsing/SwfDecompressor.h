// SwfDecompressor: the inflation of a compressed SWF body ("CWS": zlib,
// "ZWS": LZMA) one received chunk at a time, straight into the content's
// buffer of the declared length: no second copy. The output makes the
// buffer's room writable as it grows, so a file costs what it inflates to.
// A step that produces nothing past the declared length fails, so data
// beyond it is an error, never silently dropped.
#pragma once

#include <cstddef>
#include <cstdint>

class RefCountedBuffer;

class SwfDecompressor {
public:
    enum class Kind { Zlib, Lzma };
    // The LZMA header after the 8 SWF header bytes: the compressed length
    // (u32) and the 5 property bytes.
    static constexpr int kLzmaHeaderSize = 9;

    // A decompressor, or null when memory runs out.
    static SwfDecompressor* create(Kind kind);
    ~SwfDecompressor();
    SwfDecompressor(const SwfDecompressor&) = delete;
    SwfDecompressor& operator=(const SwfDecompressor&) = delete;

    Kind kind() const { return m_kind; }
    // Takes LZMA header bytes from the input; true once all nine are there.
    bool collectLzmaHeader(const uint8_t*& input, int32_t& length);
    // Inflates the input into the buffer after its length, never past
    // capacity; produced tells how many bytes were written (the buffer's
    // length is left to the caller). False on failure, also when the
    // buffer's room cannot be made writable.
    bool step(const uint8_t* input, int32_t length, RefCountedBuffer& buffer, int32_t capacity,
              int32_t* produced);

private:
    explicit SwfDecompressor(Kind kind) : m_kind(kind) {}
    bool inflateStep(const uint8_t* input, int32_t length, RefCountedBuffer& buffer, int32_t capacity,
                     int32_t* produced);
    bool lzmaStep(const uint8_t* input, int32_t length, RefCountedBuffer& buffer, int32_t capacity,
                  int32_t* produced);
    // The zlib state's tail takes the input bytes inflate consumed.
    void keepTail(const uint8_t* consumed, size_t count);

    struct ZlibState;
    struct LzmaState;

    Kind m_kind;
    bool m_finished = false;
    // Input the previous step left unconsumed.
    uint32_t m_leftOver = 0;
    ZlibState* m_zlib = nullptr;
    LzmaState* m_lzma = nullptr;
    uint8_t m_lzmaHeader[kLzmaHeaderSize] = {};
    int32_t m_lzmaHeaderCollected = 0;
    uint32_t m_lzmaConsumed = 0;
};
