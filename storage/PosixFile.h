// A PlatformFile over a POSIX file descriptor.
#pragma once

#include "storage/PlatformFile.h"

class PosixFile final : public PlatformFile {
public:
    // Takes ownership of an open descriptor.
    explicit PosixFile(int descriptor) : m_descriptor(descriptor) {}

    int32_t write(const void* bytes, int32_t count) override;
    int read(void* buffer, int32_t count, int32_t* readCount) override;
    int size(int64_t* size) override;
    void close() override;

private:
    ~PosixFile() override = default;

    int m_descriptor;
};
