#include "media/video/MediaDecoderHost.h"

#include "net/stream/MediaComponent.h"

void MediaDecoderHost::setOutputPair(int32_t kind, int32_t flags) {
    if (kind != 0)
        m_outputKind.store(kind);
    if (flags != 0)
        m_outputFlags.store(flags);
    if (DecoderEventSink* target = m_sink.load())
        target->reportDecoderKind(m_outputKind.load());
}
