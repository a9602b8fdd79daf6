#include "media/audio/MicrophoneInstance.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "media/audio/CoreMicrophone.h"
#include "media/audio/script/MicrophoneObject.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"

namespace {

void writeInt32(uint8_t* at, int32_t value) {
    std::memcpy(at, &value, sizeof(value));
}

}  // namespace

MicrophoneInstance::MicrophoneInstance(CorePlayer* player, CoreMicrophone* microphone, SecurityContext* creator,
                                       bool forDefault, uint64_t serial)
    : GCRoot(player->gc(), ExactRoot{}),
      m_microphone(microphone),
      m_creator(creator),
      m_forDefault(forDefault),
      m_serial(serial) {
    m_microphone->addReceiver(this);
}

MicrophoneInstance::~MicrophoneInstance() {
    if (m_legacyObject != nullptr)
        m_legacyObject->setNativeData(nullptr);
    m_microphone->removeReceiver(this);
    m_microphone->updateCapture(true);
    CriticalSectionHolder hold(&m_lock);
    for (const StreamLink& link : m_streams)
        *link.backLink = nullptr;
    for (const LoopbackLink& link : m_loopbacks)
        *link.backLink = nullptr;
}

bool MicrophoneInstance::traceExact(TXgc::GCBase* gc, size_t cursor) {
    switch (cursor) {
        case 0:
            gc->markReachable(m_scriptObject.value());
            return true;
        case 1:
            gc->markReachable(m_creator);
            return true;
        case 2:
            gc->markReachable(m_legacyObject.value());
            return false;
        default:
            return false;
    }
}

void MicrophoneInstance::setScriptObject(PlayerScript::MicrophoneObject* object) {
    m_scriptObject = object;
}

SoundXform MicrophoneInstance::soundXform() {
    CriticalSectionHolder hold(&m_lock);
    return m_xform;
}

void MicrophoneInstance::setSoundXform(const SoundXform& xform) {
    CriticalSectionHolder hold(&m_lock);
    m_xform = xform;
}

// ---- Consumers ----

void MicrophoneInstance::attachStream(NetStreamEngine* stream, PublishedMediaSource** backLink) {
    {
        CriticalSectionHolder hold(&m_lock);
        const bool known = std::any_of(m_streams.begin(), m_streams.end(),
                                       [&](const StreamLink& link) { return link.stream == stream; });
        if (!known)
            m_streams.push_back({stream, backLink});
        *backLink = this;
    }
    m_microphone->updateCapture(false);
}

void MicrophoneInstance::detachStream(NetStreamEngine* stream) {
    m_microphone->updateCapture(true);
    CriticalSectionHolder hold(&m_lock);
    auto link = std::find_if(m_streams.begin(), m_streams.end(),
                             [&](const StreamLink& each) { return each.stream == stream; });
    if (link == m_streams.end())
        return;
    *link->backLink = nullptr;
    m_streams.erase(link);
}

void MicrophoneInstance::attachLoopback(ScriptPlayer* timeline, MicrophoneInstance** backLink) {
    {
        CriticalSectionHolder hold(&m_lock);
        const bool known = std::any_of(m_loopbacks.begin(), m_loopbacks.end(),
                                       [&](const LoopbackLink& link) { return link.timeline == timeline; });
        if (!known)
            m_loopbacks.push_back({timeline, backLink});
        *backLink = this;
    }
    m_microphone->updateCapture(false);
}

void MicrophoneInstance::detachLoopback(ScriptPlayer* timeline) {
    m_microphone->updateCapture(true);
    CriticalSectionHolder hold(&m_lock);
    auto link = std::find_if(m_loopbacks.begin(), m_loopbacks.end(),
                             [&](const LoopbackLink& each) { return each.timeline == timeline; });
    if (link == m_loopbacks.end())
        return;
    *link->backLink = nullptr;
    m_loopbacks.erase(link);
}

void MicrophoneInstance::updateSampleData(bool removing) {
    PlayerScript::MicrophoneObject* object = m_scriptObject.value();
    m_wantsSampleData.store(object != nullptr && object->hasSampleDataListener());
    m_microphone->updateCapture(removing);
}

int32_t MicrophoneInstance::demand() {
    CriticalSectionHolder hold(&m_lock);
    const auto weigh = [](size_t count) { return count == 0 ? 0 : count == 1 ? 1 : 2; };
    return weigh(m_streams.size()) + weigh(m_loopbacks.size());
}

// ---- Delivery (capture thread) ----

void MicrophoneInstance::appendTransformTrailer(MediaMessage* packet) {
    // The payload's length rounded up to a multiple of 4, where the stream
    // output looks for it.
    const uint32_t length = packet->length();
    const uint32_t at = (length + 3) & ~3u;
    if (packet->capacity() < at + kTransformTrailerBytes && !packet->resize(at + kTransformTrailerBytes))
        return;
    packet->setLengthField(length);
    packet->setStreamId(kTransformTrailerStreamId);
    uint8_t* trailer = packet->data() + at;
    writeInt32(trailer, m_xform.volume);
    writeInt32(trailer + 4, m_xform.leftToLeft);
    writeInt32(trailer + 8, m_xform.rightToLeft);
    writeInt32(trailer + 12, m_xform.leftToRight);
    writeInt32(trailer + 16, m_xform.rightToRight);
}

void MicrophoneInstance::deliver(MediaMessage* packet, int32_t time) {
    CriticalSectionHolder hold(&m_lock);
    packet->setTimestamp(uint32_t(time));
    packet->setType(MediaMessage::kTypeAudio);
    if (m_scriptObject)
        appendTransformTrailer(packet);
    // Each receiver gets a copy of its own: a stream may start or stop
    // publishing meanwhile, so who comes last is not known beforehand.
    for (const StreamLink& link : m_streams)
        if (link.stream->isPublishing())
            link.stream->sendPublishedAudio(packet->clone(nullptr));
    for (const LoopbackLink& link : m_loopbacks)
        link.timeline->receiveLoopbackAudio(packet->clone(nullptr));
    MediaMessage::release(packet);
}

// ---- Script thread ----

void MicrophoneInstance::dispatchActivity() {
    if (!m_activityChanged.exchange(false))
        return;
    PlayerScript::MicrophoneObject* object = m_scriptObject.value();
    if (object == nullptr)
        return;
    PlayerScript::PlayerAvmCore* core = object->playerCore();
    PlayerScript::dispatchEventOfClass(object, PlayerScript::PlayerLibraryAbc::ActivityEvent::kClassId,
                                       core->playerString(PlayerScript::kPlayerStringActivity), false, false,
                                       {Nerith::booleanValue(!m_microphone->isSilent())});
}

void MicrophoneInstance::dispatchSampleData() {
    PlayerScript::MicrophoneObject* object = m_scriptObject.value();
    if (object == nullptr || !m_microphone->wantsSampleData() || !object->hasSampleDataListener())
        return;
    std::vector<int16_t> samples;
    int64_t total = 0;
    m_microphone->takeSamples(&samples, &total);
    if (samples.empty())
        return;
    Nerith::ByteArrayObject* data = object->sampleDataBuffer();
    Nerith::ByteArray& bytes = data->store();
    bytes.clear();
    for (int16_t sample : samples)
        bytes.writeFloatBits(std::bit_cast<uint32_t>(float(sample) / 32768.0f));
    bytes.setPosition(0);
    PlayerScript::PlayerAvmCore* core = object->playerCore();
    const double position = double(total - int64_t(samples.size()));
    PlayerScript::dispatchEventOfClass(object, PlayerScript::PlayerLibraryAbc::SampleDataEvent::kClassId,
                                       core->playerString(PlayerScript::kPlayerStringSampleData), false, false,
                                       {core->doubleToValue(position), data->toValue()});
}
