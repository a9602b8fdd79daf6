// ZlibBlockInflater: zlib's `uncompress` for the many small blocks of a
// video stream, with one inflater kept from block to block and the stream's
// Adler-32 check summed by libdeflate, whose vector loops take a fraction of
// zlib's time on data that inflates as fast as screen pictures do. It
// accepts and refuses what `uncompress` does and writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class ZlibBlockInflater {
public:
    ZlibBlockInflater();
    ~ZlibBlockInflater();
    ZlibBlockInflater(const ZlibBlockInflater&) = delete;
    ZlibBlockInflater& operator=(const ZlibBlockInflater&) = delete;

    // Inflates one whole zlib stream into destination (its room in, the
    // bytes written out on success). False for a stream that does not end
    // within the source or the room, a damaged one or a wrong check value;
    // the destination then holds what was inflated before the fault.
    bool inflate(uint8_t* destination, size_t& destinationLength, const uint8_t* source, size_t sourceLength);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};
