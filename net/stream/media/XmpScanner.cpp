#include "net/stream/media/XmpScanner.h"

#include <cstring>

#include "net/stream/MediaByteStream.h"
#include "net/stream/media/Mp4FourCC.h"

namespace {

constexpr int64_t kMostPacketBytes = 67108864;
// BE7ACFCB-97A9-42E8-9C71-999491E3AFAC.
constexpr uint8_t kXmpIdentifier[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                        0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

bool readExactly(MediaByteStream* stream, void* destination, int64_t count) {
    int64_t got = 0;
    return stream->read(destination, count, &got) != 0 && got == count;
}

}  // namespace

int XmpScanner::scan(MediaByteStream* stream, const std::atomic<bool>* abort, int64_t totalLength,
                     int64_t endPosition) {
    if (m_done)
        return 0;
    int64_t at = 0;
    if (endPosition == kFreshScan) {
        m_found = false;
        m_movieSeen = false;
        m_packet.clear();
        if (stream->seek(0, MediaByteStream::kFromStart, &at) == 0)
            return 0;
    }
    for (;;) {
        if (abort != nullptr && abort->load(std::memory_order_relaxed))
            return 0;
        if (m_found)
            return 1;
        int64_t start = 0;
        if (stream->tell(&start) == 0)
            break;
        if (totalLength > 0 && start >= totalLength - 1)
            break;
        uint8_t header[8];
        if (!readExactly(stream, header, 8))
            return 0;
        uint64_t size = bigEndian32(header);
        const uint32_t type = bigEndian32(header + 4);
        int64_t headerBytes = 8;
        if (size == 0) {
            stream->seek(0, MediaByteStream::kFromEnd, &at);
            return m_found ? 1 : 0;
        }
        if (size == 1) {
            uint8_t large[8];
            if (!readExactly(stream, large, 8))
                return 0;
            size = bigEndian64(large);
            headerBytes = 16;
            if (int64_t(size) < 0) {
                m_done = true;
                return 0;
            }
        }
        // A box smaller than its own header would never move the scan on.
        if (size < uint64_t(headerBytes) || int64_t(size) > INT64_MAX - start)
            break;
        const int64_t end = start + int64_t(size);
        if (type == fourCC("moov")) {
            m_movieSeen = true;
        } else if (type == fourCC("uuid")) {
            int64_t streamSize = 0;
            if (stream->size(&streamSize) == 0)
                break;
            if (streamSize < end) {
                if (totalLength > 0 && totalLength < end)
                    m_done = true;
                return 0;
            }
            uint8_t identifier[16];
            if (end - start - headerBytes < 16 || !readExactly(stream, identifier, 16)) {
                m_done = true;
                return 0;
            }
            const int64_t payload = end - start - headerBytes - 16;
            if (payload < kMostPacketBytes && std::memcmp(identifier, kXmpIdentifier, 16) == 0) {
                m_packet.resize(size_t(payload));
                if (!readExactly(stream, m_packet.data(), payload))
                    return 0;
                m_found = true;
            }
        } else if (m_movieSeen) {
            // Only uuid boxes directly after the movie box are looked at.
            m_done = true;
            return 0;
        }
        if (stream->seek(end, MediaByteStream::kFromStart, &at) == 0)
            break;
    }
    m_done = true;
    return m_found ? 1 : 0;
}
