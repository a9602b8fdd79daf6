// ByteStream: a first-in-first-out store of bytes with one writer position
// and one reader position, through which the player moves bytes between its
// network, file and debugger layers.
#pragma once

#include <cstdint>

class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Appends n bytes; 1, or 0 when they cannot be stored.
    virtual int write(const void* data, int32_t n) = 0;
    // Consumes n bytes unread; 1, or 0 when that is not possible.
    virtual int skip(int32_t n) = 0;
    // Nothing is left to read.
    virtual bool isPastEnd() const = 0;
    virtual int32_t available() const = 0;
    // 0 means no limit.
    virtual void setLimit(int64_t limit) = 0;
    virtual int64_t length() const = 0;
    // Copies up to n bytes (at most what is available) and, unless peeking,
    // consumes them. Answers the number of bytes copied.
    virtual int32_t read(void* destination, int32_t n, bool peek) = 0;
    // Forgets every byte.
    virtual void reset() = 0;
    virtual void seek(int64_t position) = 0;
    virtual int64_t readPosition() const = 0;
};
