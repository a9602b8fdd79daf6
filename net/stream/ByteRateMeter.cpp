#include "net/stream/ByteRateMeter.h"

#include <algorithm>

const ByteRateMeter::Entry& ByteRateMeter::at(int index) const {
    const uint32_t first = m_count < kEntries ? 0 : m_count % kEntries;
    return m_entries[(first + uint32_t(index)) % kEntries];
}

void ByteRateMeter::put(const Entry& entry) {
    m_entries[m_count % kEntries] = entry;
    m_count++;
}

void ByteRateMeter::add(int32_t nowMs, uint32_t bytes, uint8_t tag, int32_t value) {
    if (tag == kGapStart || tag == kGapEnd) {
        if (tag == kGapStart && m_count % kEntries == kEntries - 1)
            put({nowMs, 0, 0, true});
        put({nowMs, 0, tag, true});
        return;
    }
    m_lastValue = value;
    m_total += bytes;
    put({nowMs, bytes, tag, true});
}

double ByteRateMeter::currentRate(int32_t nowMs) const {
    double bytes = 0;
    bool counted = false;
    int32_t oldest = nowMs;
    int32_t newest = nowMs;
    for (const Entry& entry : m_entries) {
        const uint32_t age = uint32_t(nowMs) - uint32_t(entry.time);
        if (!entry.written || entry.tag == kGapStart || entry.tag == kGapEnd || age >= 2000)
            continue;
        const double weight = age <= 1000 ? 1.0 : 1.0 - (double(age) - 1000.0) / 1000.0;
        bytes += entry.bytes * weight;
        if (!counted || entry.time - oldest < 0)
            oldest = entry.time;
        if (!counted || entry.time - newest > 0)
            newest = entry.time;
        counted = true;
    }
    if (bytes <= 0)
        return 0;
    // A meter younger than a second is measured over a whole second.
    const int64_t start = int64_t(nowMs) - oldest >= 1000 ? oldest : int64_t(nowMs) - 1000;
    const int64_t end = std::max(nowMs, newest);
    const int64_t span = end - start < 1 ? 1000 : end - start;
    return bytes * 1000.0 / double(span);
}

double ByteRateMeter::peakRate(int32_t nowMs) const {
    double bytes = 0;
    int64_t paused = 0;
    bool any = false;
    int32_t earliest = 0;
    int32_t latest = 0;
    // A pause begin waiting for its end, or (the array wrapped between
    // them) an end waiting for a begin found later in the array.
    bool beginPending = false;
    bool endPending = false;
    int32_t begin = 0;
    int32_t end = 0;
    for (const Entry& entry : m_entries) {
        if (!entry.written)
            continue;
        if (!any || entry.time < earliest)
            earliest = entry.time;
        if (!any || entry.time > latest)
            latest = entry.time;
        any = true;
        if (entry.tag == kGapEnd) {
            if (!beginPending) {
                end = entry.time;
                endPending = true;
            } else if (begin < entry.time) {
                paused += int64_t(entry.time) - begin;
            }
            beginPending = false;
        } else if (entry.tag == kGapStart) {
            if (endPending && entry.time < end) {
                paused += int64_t(end) - entry.time;
                endPending = false;
            } else {
                endPending = false;
                begin = entry.time;
                beginPending = true;
            }
        } else {
            bytes += entry.bytes;
        }
    }
    if (bytes == 0)
        return 0;
    const int64_t span = int64_t(latest) - earliest;
    if (span == 0 || span == paused)
        return currentRate(nowMs);
    return bytes * 1000.0 / double(span - paused);
}

double ByteRateMeter::rateOfFirst() const {
    const int count = std::min(kept(), 256);
    if (count == 0)
        return 0;
    double bytes = 0;
    int32_t earliest = at(0).time;
    int32_t latest = at(0).time;
    for (int i = 0; i < count; i++) {
        bytes += at(i).bytes;
        earliest = std::min(earliest, at(i).time);
        latest = std::max(latest, at(i).time);
    }
    if (bytes <= 0)
        return 0;
    const int32_t span = latest - earliest;
    return bytes * 1000.0 / double(span == 0 ? 1000 : span);
}

void ByteRateMeter::reset() {
    for (Entry& entry : m_entries)
        entry = Entry{};
    m_count = 0;
    m_total = 0;
    m_lastValue = 0;
}
