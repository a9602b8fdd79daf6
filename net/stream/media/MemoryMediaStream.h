// MemoryMediaStream: a media byte stream in memory, made of 256 KB chunks
// allocated when first written, so appends never move what is stored. It
// holds at most 4 GB (16384 chunks).
#pragma once

#include <cstdint>
#include <memory>

#include "net/stream/MediaByteStream.h"

class MemoryMediaStream final : public MediaByteStream {
public:
    static constexpr int64_t kChunkBytes = 262144;
    static constexpr int64_t kChunkCount = 16384;

    MemoryMediaStream();
    ~MemoryMediaStream() override;

    int open() override;
    // Clamps a position past the end to the end (and one before the start
    // to the start).
    int seek(int64_t offset, int whence, int64_t* position) override;
    // Copies what lies between the position and the end.
    int read(void* destination, int64_t length, int64_t* readCount) override;
    // The size becomes the position after the write.
    int write(const void* source, int64_t length) override;
    int tell(int64_t* position) override;
    int size(int64_t* size) override;
    bool isOpen() override { return m_opened; }

private:
    std::unique_ptr<uint8_t*[]> m_chunks;
    int64_t m_size = 0;
    int64_t m_position = 0;
    bool m_opened = false;
};
