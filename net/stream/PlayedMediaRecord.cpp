#include "net/stream/PlayedMediaRecord.h"

#include <algorithm>

void PlayedMediaRecord::add(uint32_t timestamp, uint32_t length) {
    if (m_entries == 0)
        m_firstTime = timestamp;
    m_lastTime = timestamp;
    m_ring[m_entries % kRing] = {timestamp, length};
    m_entries++;
    m_bytes += length;
}

uint32_t PlayedMediaRecord::lengthAt(uint32_t timestamp) const {
    // Newest first: a time stamp played again after a seek is the later one.
    for (int back = 1; back <= kept(); back++) {
        const Entry& entry = m_ring[(m_entries - uint32_t(back)) % kRing];
        if (entry.timestamp == timestamp)
            return entry.length;
    }
    return 0;
}

double PlayedMediaRecord::rateOfFirst() const {
    const int count = kept();
    if (count == 0)
        return 0;
    double bytes = 0;
    uint32_t earliest = m_ring[0].timestamp;
    uint32_t latest = m_ring[0].timestamp;
    for (int at = 0; at < count; at++) {
        bytes += m_ring[at].length;
        earliest = std::min(earliest, m_ring[at].timestamp);
        latest = std::max(latest, m_ring[at].timestamp);
    }
    const uint32_t spanMs = latest - earliest;
    return bytes * 1000.0 / double(spanMs == 0 ? 1000 : spanMs);
}

double PlayedMediaRecord::entriesPerSecond() const {
    return span() > kLeastRateSpanMs ? m_entries * 1000.0 / double(span()) : 0;
}

double PlayedMediaRecord::bytesPerSecond() const {
    return span() > kLeastRateSpanMs ? m_bytes * 1000.0 / double(span()) : 0;
}

void PlayedMediaRecord::reset() {
    *this = PlayedMediaRecord();
}
