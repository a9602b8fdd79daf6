// A timeline playing a microphone back: the packets come on the
// microphone's capture thread, one instance at a time (switching instances
// detaches from the old one first, under its lock, so no two capture
// threads ever feed the output).
#include "content/ScriptPlayer.h"
#include "media/audio/MicrophoneInstance.h"
#include "media/audio/StreamAudioOutput.h"
#include "net/stream/MediaMessage.h"

void ScriptPlayer::receiveLoopbackAudio(MediaMessage* packet) {
    if (m_loopbackOutput == nullptr)
        m_loopbackOutput = new StreamAudioOutput(player(), nullptr);
    m_loopbackOutput->pushMessage(packet, nullptr, nullptr);
}

void ScriptPlayer::endLoopback() {
    if (m_microphoneLoopback != nullptr)
        m_microphoneLoopback->detachLoopback(this);
    delete m_loopbackOutput;
    m_loopbackOutput = nullptr;
}
