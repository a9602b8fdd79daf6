// ByteRateMeter: the bytes a stream moved, as a fixed array of its last 512
// entries {time, bytes, tag} written round, with the rates NetStreamInfo
// reports: the current rate (the last two seconds, the older second
// weighted down), the peak over every entry less the paused time (entries
// tagged 31 begin a pause, 32 end it; a pause is paired by time, so one cut
// by the array's wrap still counts) and the rate of the first entries.
#pragma once

#include <cstdint>

class ByteRateMeter {
public:
    static constexpr int kEntries = 512;
    static constexpr uint8_t kGapStart = 31;
    static constexpr uint8_t kGapEnd = 32;

    // A sample (tag 0) or a pause marker. `value` is kept as lastValue for
    // samples. A pause begin never takes the array's last entry: an empty
    // sample does, and the begin goes round to the first.
    void add(int32_t nowMs, uint32_t bytes, uint8_t tag = 0, int32_t value = 0);
    double currentRate(int32_t nowMs) const;
    double peakRate(int32_t nowMs) const;
    double rateOfFirst() const;
    double byteCount() const { return m_total; }
    int32_t lastValue() const { return m_lastValue; }
    void reset();

private:
    struct Entry {
        int32_t time;
        uint32_t bytes;
        uint8_t tag;
        bool written;
    };
    // The i-th entry from the oldest kept.
    const Entry& at(int index) const;
    int kept() const { return m_count < kEntries ? int(m_count) : kEntries; }
    void put(const Entry& entry);

    Entry m_entries[kEntries] = {};
    uint32_t m_count = 0;
    double m_total = 0;
    int32_t m_lastValue = 0;
};
