#include "media/audio/PcmRing.h"

#include <algorithm>
#include <cstring>

PcmRing::PcmRing(int32_t bufferBytes, int32_t bufferCount) {
    for (int32_t i = 0; i < bufferCount; i++) {
        auto buffer = std::make_unique<Buffer>();
        buffer->data = std::make_unique<uint8_t[]>(size_t(bufferBytes));
        buffer->capacity = bufferBytes;
        m_free.push_back(buffer.get());
        m_buffers.push_back(std::move(buffer));
    }
    m_freeBytes = bufferBytes * std::max(bufferCount - 1, 0);
}

PcmRing::~PcmRing() = default;

uint8_t* PcmRing::beginWrite(int32_t& room) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_writing) {
        room = 0;
        return nullptr;
    }
    if (m_current == nullptr && m_free.size() > 1) {
        m_current = m_free.back();
        m_free.pop_back();
    }
    if (m_current == nullptr) {
        room = 0;
        return nullptr;
    }
    m_writing = true;
    room = m_current->capacity - m_current->used;
    return m_current->data.get() + m_current->used;
}

// Under the lock: the current buffer becomes a record.
void PcmRing::appendRecord(Kind kind, int32_t timeMs) {
    m_current->kind = kind;
    m_current->time = timeMs;
    m_freeBytes -= m_current->capacity;
    m_records.push_back(m_current);
    m_current = nullptr;
    m_writing = false;
}

void PcmRing::commitPcm(int32_t timeMs, int32_t length) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_writing || m_current == nullptr || m_current->capacity - m_current->used < length || length < 0)
        return;
    if (length == 0) {
        m_writing = false;
        return;
    }
    m_current->used = length;
    m_queuedPcmBytes += length;
    appendRecord(kPcm, timeMs);
}

void PcmRing::commitGap(int32_t timeMs) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_writing || m_current == nullptr)
        return;
    m_current->used = 0;
    appendRecord(kGap, timeMs);
}

void PcmRing::commitFormat(int32_t timeMs, const Format& format) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_writing || m_current == nullptr)
        return;
    m_current->format = format;
    m_current->used = 0;
    appendRecord(kFormat, timeMs);
}

// Under the lock.
void PcmRing::freeBuffer(Buffer* buffer) {
    m_freeBytes += buffer->capacity;
    buffer->used = 0;
    buffer->kind = kPcm;
    m_free.push_back(buffer);
}

int32_t PcmRing::read(uint8_t* destination, int32_t length, int32_t& timeMs) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (destination == nullptr || length <= 0)
        return 0;
    int32_t written = 0;
    while (written < length && !m_records.empty()) {
        Buffer* record = m_records.front();
        if (record->kind == kFormat) {
            m_lastFormat = record->format;
            m_bytesPerSecond = record->format.bytesPerSecond();
            m_frameBytes = std::max<int64_t>(record->format.frameBytes(), 1);
            m_records.pop_front();
            freeBuffer(record);
            return written;
        }
        // Without a rate no byte has a time.
        if (m_bytesPerSecond <= 0)
            return written;
        if (record->kind == kGap) {
            int64_t gapBytes = INT64_MAX;
            if (m_records.size() > 1) {
                const int64_t span = int64_t(m_records[1]->time) - record->time;
                gapBytes = span > 0 ? span * m_bytesPerSecond / 1000 / m_frameBytes * m_frameBytes : 0;
            }
            if (m_readOffset < gapBytes) {
                const int32_t n = int32_t(std::min<int64_t>(gapBytes - m_readOffset, length - written));
                std::memset(destination + written, 0, size_t(n));
                m_readOffset += n;
                if (written == 0)
                    timeMs = int32_t(record->time + m_readOffset * 1000 / m_bytesPerSecond);
                written += n;
                // Keeps the offset small: a second of it moves into the time.
                if (m_readOffset > m_bytesPerSecond) {
                    m_readOffset -= m_bytesPerSecond;
                    record->time += 1000;
                }
                return written;
            }
            m_records.pop_front();
            freeBuffer(record);
            m_readOffset = 0;
            continue;
        }
        const int32_t n = int32_t(std::min<int64_t>(record->used - m_readOffset, length - written));
        std::memcpy(destination + written, record->data.get() + m_readOffset, size_t(n));
        if (written == 0)
            timeMs = int32_t(record->time + m_readOffset * 1000 / m_bytesPerSecond);
        m_queuedPcmBytes -= n;
        m_readOffset += n;
        written += n;
        if (m_readOffset < record->used)
            return written;
        m_readOffset = 0;
        m_records.pop_front();
        freeBuffer(record);
    }
    return written;
}

void PcmRing::flush() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_readOffset = 0;
    m_writing = false;
    if (m_current != nullptr) {
        m_current->used = 0;
        m_free.push_back(m_current);
        m_current = nullptr;
    }
    Buffer* lastFormat = nullptr;
    for (Buffer* record : m_records) {
        if (record->kind == kFormat) {
            if (lastFormat != nullptr)
                freeBuffer(lastFormat);
            lastFormat = record;
        } else {
            freeBuffer(record);
        }
    }
    m_records.clear();
    m_queuedPcmBytes = 0;
    if (lastFormat != nullptr)
        m_records.push_back(lastFormat);
}

void PcmRing::setFormat(const Format& format) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_bytesPerSecond = format.bytesPerSecond();
    m_frameBytes = std::max<int64_t>(format.frameBytes(), 1);
}

int64_t PcmRing::bytesPerSecond() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_bytesPerSecond;
}

int32_t PcmRing::queuedPcmBytes() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_queuedPcmBytes;
}

int32_t PcmRing::freeBytes() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_freeBytes;
}

PcmRing::Format PcmRing::lastFormat() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastFormat;
}
