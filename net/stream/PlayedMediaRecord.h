// PlayedMediaRecord: what a stream handed its decoder of one media kind (or
// put on screen): how many messages, the time stamps of the first and the
// last, their bytes, and the last 256 (time stamp, length) pairs, from
// which the playback rate (NetStreamInfo.playbackBytesPerSecond) and the
// rates of the codec statistics line come.
#pragma once

#include <cstdint>

class PlayedMediaRecord {
public:
    static constexpr int kRing = 256;
    // Rates over a record need more than this span of time stamps.
    static constexpr int64_t kLeastRateSpanMs = 1000;

    void add(uint32_t timestamp, uint32_t length);
    uint32_t entries() const { return m_entries; }
    double bytes() const { return m_bytes; }
    // The length of the newest kept entry stamped `timestamp`, 0 when none.
    uint32_t lengthAt(uint32_t timestamp) const;
    // The bytes of the kept entries × 1000 over their span of time stamps
    // (a span of 0 counts as a second); 0 without entries.
    double rateOfFirst() const;
    // Entries and bytes per second from the first to the last time stamp;
    // 0 over a second or less.
    double entriesPerSecond() const;
    double bytesPerSecond() const;
    void reset();

private:
    struct Entry {
        uint32_t timestamp;
        uint32_t length;
    };
    int kept() const { return m_entries < uint32_t(kRing) ? int(m_entries) : kRing; }
    int64_t span() const { return int64_t(m_lastTime) - int64_t(m_firstTime); }

    Entry m_ring[kRing] = {};
    uint32_t m_entries = 0;
    uint32_t m_firstTime = 0;
    uint32_t m_lastTime = 0;
    double m_bytes = 0;
};
