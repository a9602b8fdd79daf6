// CacheFileMediaStream: a media byte stream kept in a temporary file, so
// that a long download need not stay in memory. The file has no name in the
// file system: it disappears when the stream releases it or the process
// ends. Every operation holds the stream's own recursive section.
#pragma once

#include <cstdint>

#include "net/stream/MediaByteStream.h"

class CacheFileMediaStream final : public MediaByteStream {
public:
    CacheFileMediaStream() = default;
    // Releases the file; the system deletes it.
    ~CacheFileMediaStream() override;

    // Creates the file in the temporary folder ($TMPDIR, else /tmp); 1 when
    // one was obtained (also when the stream already holds one).
    int open() override;
    // Without a file: position -1, 0 bytes read, size 0, and 0.
    int seek(int64_t offset, int whence, int64_t* position) override;
    int read(void* destination, int64_t length, int64_t* readCount) override;
    // Writes every byte at the position and moves past them.
    int write(const void* source, int64_t length) override;
    int tell(int64_t* position) override;
    int size(int64_t* size) override;
    bool isOpen() override;

    // Releases the file and opens a new one: an empty cache. 1 without a
    // file (nothing to empty).
    int reset();

private:
    void closeFile();

    int m_descriptor = -1;
    int64_t m_position = 0;
};
