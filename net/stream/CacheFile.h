// CacheFile: a temporary file that keeps the bytes of a long download out of
// memory. It has no name in the file system, so it disappears with the
// object or the process. Every operation holds the file's own recursive lock.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class CacheFile {
public:
    CacheFile() = default;
    // Closes the file; the system deletes it.
    ~CacheFile();
    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    // Creates the file in the temporary folder ($TMPDIR, else /tmp); false
    // when it cannot.
    bool open();
    bool isOpen();
    // Moves the file position; 1 on success.
    int seek(int64_t position);
    // Reads up to count bytes at the position and moves past them; 1 on
    // success (with *readCount possibly 0 at the end), 0 on failure.
    int read(void* buffer, int32_t count, int32_t* readCount);
    // Writes every byte at the position and moves past them; 1 on success.
    int write(const void* bytes, int32_t count);
    // Drops every byte; the position returns to 0. False when the file could
    // not be cut (its old bytes then stay beyond what its user wrote since).
    bool empty();

private:
    PlatformCriticalSection m_lock;
    int m_descriptor = -1;
    int64_t m_position = 0;
};
