// PcmRing: a stream's decoded audio between the pipeline's audio thread,
// which writes it, and the mixer's reads through the engine: PCM buffers
// interleaved with gap records (silence until the next record's time) and
// format records (a new layout from there on), read as one byte stream
// with the media time of each read's first byte. A gap gives whole frames
// of silence.
//
// Threads: every operation takes the ring's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class PcmRing {
public:
    // The two format words: the rate, and bytes per sample | channels << 8.
    struct Format {
        uint32_t sampleRate = 0;
        uint32_t layout = 0;
        int64_t frameBytes() const { return int64_t(layout & 0xFF) * int64_t((layout >> 8) & 0xFF); }
        int64_t bytesPerSecond() const { return int64_t(sampleRate) * frameBytes(); }
    };

    PcmRing(int32_t bufferBytes, int32_t bufferCount);
    ~PcmRing();
    PcmRing(const PcmRing&) = delete;
    PcmRing& operator=(const PcmRing&) = delete;

    // Where the next record is written and its room; null (room 0) while a
    // write is open or when no buffer can be spared (one is always kept).
    uint8_t* beginWrite(int32_t& room);
    // Ends the write as PCM of `length` bytes (0 keeps the buffer for the
    // next write); a length over the room leaves the write open.
    void commitPcm(int32_t timeMs, int32_t length);
    void commitGap(int32_t timeMs);
    void commitFormat(int32_t timeMs, const Format& format);
    // Bytes written into `destination`; `timeMs` the media time of the
    // first. A format record met first is taken and gives nothing.
    int32_t read(uint8_t* destination, int32_t length, int32_t& timeMs);
    // Drops everything but the last format record, which keeps the layout
    // across a seek.
    void flush();

    // The layout before the first format record.
    void setFormat(const Format& format);
    int64_t bytesPerSecond() const;
    int32_t queuedPcmBytes() const;
    int32_t freeBytes() const;
    // The layout of the last format record read.
    Format lastFormat() const;

private:
    enum Kind : int32_t { kPcm = 0, kGap = 1, kFormat = 2 };
    struct Buffer {
        Kind kind = kPcm;
        int32_t time = 0;
        std::unique_ptr<uint8_t[]> data;
        int32_t used = 0;
        int32_t capacity = 0;
        Format format;
    };

    void freeBuffer(Buffer* buffer);
    void appendRecord(Kind kind, int32_t timeMs);

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Buffer>> m_buffers;
    std::vector<Buffer*> m_free;
    std::deque<Buffer*> m_records;
    Buffer* m_current = nullptr;
    bool m_writing = false;
    int64_t m_readOffset = 0;
    int64_t m_bytesPerSecond = 176400;
    // Gaps are whole frames, so the channels stay in step after one.
    int64_t m_frameBytes = 4;
    int32_t m_queuedPcmBytes = 0;
    int32_t m_freeBytes = 0;
    Format m_lastFormat;
};
