// XmpScanner: finds the XMP packet of an MP4 file: in a uuid box with the
// XMP identifier before the movie box or among the uuid boxes right after
// it. Like the box reader it reads a stream that may still be growing, and
// is asked again until it has found the packet or is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class MediaByteStream;

class XmpScanner {
public:
    static constexpr int64_t kFreshScan = -1;

    XmpScanner() = default;
    virtual ~XmpScanner() = default;
    XmpScanner(const XmpScanner&) = delete;
    XmpScanner& operator=(const XmpScanner&) = delete;

    // kFreshScan starts from the beginning of the stream. 1 once the packet
    // is found; 0 otherwise (done() tells whether it ever will be).
    virtual int scan(MediaByteStream* stream, const std::atomic<bool>* abort, int64_t totalLength,
                     int64_t endPosition);

    bool done() const { return m_done; }
    bool found() const { return m_found; }
    // The packet's bytes (without the four 0 bytes that follow them).
    const std::vector<uint8_t>& packet() const { return m_packet; }

private:
    bool m_done = false;
    bool m_found = false;
    bool m_movieSeen = false;
    std::vector<uint8_t> m_packet;
};
