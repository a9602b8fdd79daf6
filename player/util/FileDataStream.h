// FileDataStream: a byte stream kept in a cache file, so that a long URL
// download need not stay in memory. Positions are 64-bit.
#pragma once

#include <cstdint>
#include <memory>

#include "player/util/ByteStream.h"

class CacheFileMediaStream;

class FileDataStream final : public ByteStream {
public:
    // Creates and opens the cache file (isOpen tells whether that worked).
    FileDataStream();
    // Deletes the cache file.
    ~FileDataStream() override;

    // The write position moves only when the file took the bytes.
    int write(const void* data, int32_t n) override;
    // Moves the reader, never beyond the writer; 1.
    int skip(int32_t n) override;
    bool isPastEnd() const override { return m_readPosition >= m_writePosition; }
    int32_t available() const override {
        return int32_t(uint32_t(m_writePosition) - uint32_t(m_readPosition));
    }
    void setLimit(int64_t limit) override { m_limit = limit == 0 ? -1 : limit; }
    int64_t length() const override { return m_writePosition; }
    int32_t read(void* destination, int32_t n, bool peek) override;
    void reset() override;
    // Ignored beyond the written length.
    void seek(int64_t position) override;
    int64_t readPosition() const override { return m_readPosition; }

    bool isOpen() const;
    int64_t limit() const { return m_limit; }

private:
    int64_t m_readPosition = 0;
    int64_t m_writePosition = 0;
    int64_t m_limit = -1;
    std::unique_ptr<CacheFileMediaStream> m_file;
};
