// Id3StreamCapture: the ID3 tags of a sound file captured as its bytes pass
// by in chunks: the leading version 2 tag (of version 3 or 4), as far as it
// arrived, and the trailing 128-byte version 1 block. The capture grows with
// the bytes that come, never to the size a header claims at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace id3 {

class StreamCapture {
public:
    // How the chunk stands in the file: a chunk from the start (the
    // version 2 tag), the whole file (both tags), or the last 128 bytes so
    // far (the version 1 block).
    enum Phase : int { kStart = 2, kWhole = 3, kEnd = 4 };
    static constexpr size_t kTrailingBlockBytes = 128;

    // Takes a chunk; true when a tag became whole with it: the version 2
    // tag's last byte arrived, or a version 1 block came where none was.
    bool take(const uint8_t* bytes, size_t length, int phase);
    void clear();

    // The version 2 tag so far; empty when none began.
    const std::vector<uint8_t>& leading() const { return m_leading; }
    bool leadingComplete() const { return m_leadingComplete; }
    // The version 1 block; empty when none came.
    const std::vector<uint8_t>& trailing() const { return m_trailing; }

private:
    std::vector<uint8_t> m_leading;
    std::vector<uint8_t> m_trailing;
    // The version 2 tag's whole size once a header gave it (0 before).
    int32_t m_leadingSize = 0;
    bool m_leadingComplete = false;
};

}  // namespace id3
