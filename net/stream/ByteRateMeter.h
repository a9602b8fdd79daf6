// ByteRateMeter: the bytes a stream moved, as a ring of its last 512
// entries {time, bytes, tag}, with the rates NetStreamInfo reports: the
// current rate (the last two seconds, the older one weighted down), the
// peak over the whole ring less its gaps (entries tagged 31 start a gap,
// 32 end it) and the rate of the first entries.
#pragma once

#include <cstdint>

class ByteRateMeter {
public:
    static constexpr int kEntries = 512;
    static constexpr uint8_t kGapStart = 31;
    static constexpr uint8_t kGapEnd = 32;

    void add(int32_t nowMs, uint32_t bytes, uint8_t tag = 0);
    double currentRate(int32_t nowMs) const;
    double peakRate(int32_t nowMs) const;
    double rateOfFirst() const;
    double byteCount() const { return m_total; }
    void reset();

private:
    struct Entry {
        int32_t time;
        uint32_t bytes;
        uint8_t tag;
    };
    // The i-th entry from the oldest kept.
    const Entry& at(int index) const;
    int kept() const { return m_count < kEntries ? int(m_count) : kEntries; }

    Entry m_entries[kEntries] = {};
    uint32_t m_count = 0;
    double m_total = 0;
};
