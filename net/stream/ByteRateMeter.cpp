#include "net/stream/ByteRateMeter.h"

#include <algorithm>

const ByteRateMeter::Entry& ByteRateMeter::at(int index) const {
    const uint32_t first = m_count < kEntries ? 0 : m_count % kEntries;
    return m_entries[(first + uint32_t(index)) % kEntries];
}

void ByteRateMeter::add(int32_t nowMs, uint32_t bytes, uint8_t tag) {
    m_entries[m_count % kEntries] = {nowMs, bytes, tag};
    m_count++;
    if (tag != kGapStart && tag != kGapEnd)
        m_total += bytes;
}

double ByteRateMeter::currentRate(int32_t nowMs) const {
    double bytes = 0;
    bool counted = false;
    int32_t oldest = nowMs;
    int32_t newest = nowMs;
    for (int i = 0; i < kept(); i++) {
        const Entry& entry = at(i);
        const int32_t age = nowMs - entry.time;
        if (entry.tag == kGapStart || entry.tag == kGapEnd || age >= 2000 || age < 0)
            continue;
        const double weight = age <= 1000 ? 1.0 : double(2000 - age) / 1000.0;
        bytes += entry.bytes * weight;
        if (!counted || entry.time - oldest < 0)
            oldest = entry.time;
        if (entry.time - newest > 0)
            newest = entry.time;
        counted = true;
    }
    if (!counted)
        return 0;
    // A meter younger than a second is measured over a whole second.
    const int32_t start = nowMs - oldest < 1000 ? nowMs - 1000 : oldest;
    const int32_t end = std::max(nowMs, newest);
    return end == start ? 0 : bytes * 1000.0 / double(end - start);
}

double ByteRateMeter::peakRate(int32_t nowMs) const {
    double bytes = 0;
    int64_t span = 0;
    int32_t gapStart = 0;
    bool inGap = false;
    for (int i = 0; i < kept(); i++) {
        const Entry& entry = at(i);
        if (entry.tag == kGapStart) {
            inGap = true;
            gapStart = entry.time;
            continue;
        }
        if (entry.tag == kGapEnd) {
            if (inGap)
                span -= int64_t(entry.time) - gapStart;
            inGap = false;
            continue;
        }
        bytes += entry.bytes;
    }
    if (kept() > 1)
        span += int64_t(at(kept() - 1).time) - at(0).time;
    return span > 0 ? bytes * 1000.0 / double(span) : currentRate(nowMs);
}

double ByteRateMeter::rateOfFirst() const {
    const int count = std::min(kept(), 256);
    if (count == 0)
        return 0;
    double bytes = 0;
    for (int i = 0; i < count; i++)
        bytes += at(i).bytes;
    const int32_t span = at(count - 1).time - at(0).time;
    return bytes * 1000.0 / double(span == 0 ? 1000 : span);
}

void ByteRateMeter::reset() {
    m_count = 0;
    m_total = 0;
}
