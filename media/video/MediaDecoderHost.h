// MediaDecoderHost: what a stream's decoders report to inside the decode
// pipeline: it keeps the output's decoder kind and display flags and passes
// the pipeline's reports on to the engine's event sink (nothing without
// one). The software decoders report no errors of their own: a sample they
// cannot decode gives no frame.
#pragma once

#include <atomic>
#include <cstdint>

class DecoderEventSink;

class MediaDecoderHost {
public:
    void setSink(DecoderEventSink* sink) { m_sink.store(sink); }
    DecoderEventSink* sink() const { return m_sink.load(); }

    // The decoder kind and display flags of the output: a 0 keeps the
    // stored value; the kind is reported to the sink.
    void setOutputPair(int32_t kind, int32_t flags);
    int32_t outputKind() const { return m_outputKind.load(); }
    int32_t outputFlags() const { return m_outputFlags.load(); }

private:
    std::atomic<DecoderEventSink*> m_sink{nullptr};
    std::atomic<int32_t> m_outputKind{1};
    std::atomic<int32_t> m_outputFlags{0};
};
