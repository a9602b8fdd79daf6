#include "media/audio/ClipStreamAudio.h"

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "player/CorePlayer.h"

ClipStreamAudio::ClipStreamAudio(CorePlayer* player, ScriptThread* clip, NetStreamEngine* engine)
    : m_player(player), m_clip(clip), m_output(player, engine) {
    refreshClipTransform();
}

void ClipStreamAudio::feed(MediaMessage* message, const SoundXform* transform) {
    SoundXform clipTransform;
    {
        std::lock_guard<std::mutex> hold(m_transformLock);
        clipTransform = m_clipTransform;
    }
    m_output.pushMessage(message, &clipTransform, transform);
}

void ClipStreamAudio::refreshClipTransform() {
    const ScriptThread* clip = m_clip;
    if (clip == nullptr && m_player != nullptr)
        clip = m_player->rootPlayer();
    const SoundXform chain = clip != nullptr ? clip->clipSoundTransform() : SoundXform();
    std::lock_guard<std::mutex> hold(m_transformLock);
    m_clipTransform = chain;
}
