// MpegStreamWrapper: a streamed MP3 turned into the bytes of a SWF that
// streams it, as the MP3 arrives. The first frame brings the SWF header
// and a SoundStreamHead (MP3 at 44.1 kHz, 16-bit stereo); then every MP3
// frame becomes a ShowFrame followed by a SoundStreamBlock holding it
// (the first one preceded by a block of silence as long as the frame, which
// takes the start's skip). Bytes that are no frame are passed over one at a
// time; a frame is taken once the next header confirms it, or when it ends
// exactly where the data does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "content/MpegRingBuffer.h"

class MpegStreamWrapper {
public:
    // The ring takes the chunk in slices of at most this many bytes; a
    // slice that does not fit is dropped.
    static constexpr size_t kSliceBytes = 5000;
    // Where the first frame's header keeps its frame-rate word.
    static constexpr size_t kFrameRateOffset = 17;

    // The last 128 buffered bytes after each slice (where a trailing ID3v1
    // block would be), once that many are buffered.
    using TailWatcher = std::function<void(const uint8_t* last128)>;

    MpegStreamWrapper();

    // Takes a chunk; answers the SWF bytes it made (empty while no frame is
    // complete). `contentVersion` chooses the header's version byte.
    std::vector<uint8_t> wrap(const uint8_t* data, size_t length, int contentVersion,
                              const TailWatcher& tail);
    // The End tag that closes the stream.
    static std::vector<uint8_t> endTag();

    bool headerWritten() const { return m_headerWritten; }
    int32_t framesWritten() const { return m_frames; }
    // The frames' time so far, and one frame's mean time, in milliseconds.
    double durationMs() const { return m_durationMs; }
    double framePeriodMs() const { return m_frames > 0 ? m_durationMs / m_frames : 0; }

private:
    // Takes the whole frames now buffered into `out`; `moreToCome` while
    // slices of the chunk remain.
    void takeFrames(class SwfWriter& out, int contentVersion, bool moreToCome, int32_t* framesNow,
                    double* durationNow);
    void writeHeader(SwfWriter& out, int contentVersion, int32_t firstSamples);

    std::unique_ptr<MpegRingBuffer> m_ring;
    bool m_headerWritten = false;
    int32_t m_frames = 0;
    double m_durationMs = 0;
    // What the 44.1 kHz conversion of the frames' sample counts left over.
    int64_t m_remainder = 0;
};
