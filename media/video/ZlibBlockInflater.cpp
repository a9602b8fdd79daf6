#include "media/video/ZlibBlockInflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <climits>

struct ZlibBlockInflater::Stream {
    z_stream zlib{};
    bool ready = false;
};

ZlibBlockInflater::ZlibBlockInflater() : m_stream(std::make_unique<Stream>()) {}

ZlibBlockInflater::~ZlibBlockInflater() {
    if (m_stream->ready)
        inflateEnd(&m_stream->zlib);
}

bool ZlibBlockInflater::inflate(uint8_t* destination, size_t& destinationLength, const uint8_t* source,
                                size_t sourceLength) {
    if (destinationLength > UINT_MAX || sourceLength > UINT_MAX)
        return false;
    z_stream& zlib = m_stream->zlib;
    if (!m_stream->ready) {
        if (inflateInit(&zlib) != Z_OK)
            return false;
        // zlib still reads the header and the check value's four bytes;
        // only the sum is left to this class.
        inflateValidate(&zlib, 0);
        m_stream->ready = true;
    } else if (inflateReset(&zlib) != Z_OK) {
        return false;
    }
    zlib.next_in = const_cast<Bytef*>(source);
    zlib.avail_in = static_cast<uInt>(sourceLength);
    zlib.next_out = destination;
    zlib.avail_out = static_cast<uInt>(destinationLength);
    if (::inflate(&zlib, Z_FINISH) != Z_STREAM_END)
        return false;
    // The stream ends with its check value, big-endian, just read.
    const uint8_t* check = zlib.next_in - 4;
    const uint32_t expected =
        uint32_t(check[0]) << 24 | uint32_t(check[1]) << 16 | uint32_t(check[2]) << 8 | check[3];
    if (libdeflate_adler32(1, destination, zlib.total_out) != expected)
        return false;
    destinationLength = zlib.total_out;
    return true;
}
