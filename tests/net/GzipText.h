// Bytes in a gzip member, as zlib writes one, for the servers that apply a
// content coding nobody asked for; and a text that gzip makes small.
#pragma once

#include <zlib.h>

#include <string>

namespace net_testing {

inline std::string gzipOf(const std::string& text) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(done ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

// 9,000 bytes of repeating lines.
inline std::string repetitiveText() {
    std::string text;
    while (text.size() < 9000)
        text += "line " + std::to_string(text.size() % 97) + " of the text\n";
    text.resize(9000);
    return text;
}

}  // namespace net_testing
