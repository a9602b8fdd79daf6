// An open file of the platform's file system. Made by a file manager's
// openForRead or openForWrite; close() releases it.
#pragma once

#include <cstdint>

class PlatformFile {
public:
    // The bytes written (fewer, or 0, on failure).
    virtual int32_t write(const void* bytes, int32_t count) = 0;
    // Reads up to count bytes (fewer only at the end of the file); 1 on
    // success with the count read stored.
    virtual int read(void* buffer, int32_t count, int32_t* readCount) = 0;
    // 1 with the file's size stored.
    virtual int size(int64_t* size) = 0;
    // Closes the file and releases this object.
    virtual void close() = 0;

protected:
    virtual ~PlatformFile() = default;
};
