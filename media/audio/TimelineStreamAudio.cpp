#include "media/audio/TimelineStreamAudio.h"

#include <cstdint>

#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"

TimelineStreamAudio::TimelineStreamAudio(CorePlayer* player, ScriptThread* timeline, NetStreamEngine* engine)
    : m_engine(engine), m_audio(std::make_unique<ClipStreamAudio>(player, timeline, engine)) {
    m_engine->attachTimeline(this, SIZE_MAX, false);
}

TimelineStreamAudio::~TimelineStreamAudio() {
    // Off the list first: no network thread hands anything over after it.
    if (m_engine != nullptr)
        m_engine->detachTimeline(this);
}

void TimelineStreamAudio::refreshClipTransform() {
    if (m_audio)
        m_audio->refreshClipTransform();
}

void TimelineStreamAudio::takeStreamSound(MediaMessage* message) {
    if (!m_audio) {
        MediaMessage::release(message);
        return;
    }
    m_audio->feed(message, nullptr);
}

void TimelineStreamAudio::forgetStream() {
    m_engine = nullptr;
    m_audio.reset();
}
