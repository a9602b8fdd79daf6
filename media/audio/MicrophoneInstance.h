// MicrophoneInstance: one script-side holder of a CoreMicrophone. It fans
// each coded packet out to the media streams that publish it and to the
// timelines that play it back locally (loopback), keeps the transform its
// script object set, and brings activity changes and raw samples to that
// script object on the script thread.
//
// The instance is a collector root (it keeps its script object and the
// security context that made it); the timelines it plays into are held
// weakly: a timeline detaches itself when it goes.
//
// Threads: `deliver` and `activityChanged` come on the microphone's capture
// thread; everything else on the script thread. The instance lock guards
// both attachment lists and the transform. The microphone is never asked to
// recount under that lock: stopping its capture thread waits for a
// delivery that may be waiting for the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "media/audio/MicrophoneReceiver.h"
#include "media/audio/SoundXform.h"
#include "memory/GCRoot.h"
#include "net/stream/PublishedMediaSource.h"
#include "memory/RCMember.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class CoreMicrophone;
class CorePlayer;
class NetStreamEngine;
class ScriptPlayer;
class ScriptObject;
class SecurityContext;

namespace PlayerScript {
class MicrophoneObject;
}

class MicrophoneInstance final : public TXgc::GCRoot, public MicrophoneReceiver, public PublishedMediaSource {
public:
    // The stream id that marks a packet carrying this instance's transform
    // behind its payload, for the loopback player.
    static constexpr uint32_t kTransformTrailerStreamId = 0xFFFFFF;
    static constexpr uint32_t kTransformTrailerBytes = 20;

    // Listed with the microphone at once. `creator` is the context of the
    // code that asked for it; `forDefault` whether it was asked for as the
    // default device.
    MicrophoneInstance(CorePlayer* player, CoreMicrophone* microphone, SecurityContext* creator,
                       bool forDefault, uint64_t serial);
    // Unlisted from the microphone, which recounts; every attachment's back
    // link is cleared.
    ~MicrophoneInstance() override;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    CoreMicrophone* microphone() const { return m_microphone; }
    SecurityContext* creatorContext() const { return m_creator; }
    bool isForDefault() const { return m_forDefault; }
    // What script objects keep to find the instance again through the
    // manager (never reused within a player).
    uint64_t serial() const { return m_serial; }

    PlayerScript::MicrophoneObject* scriptObject() const { return m_scriptObject.value(); }
    void setScriptObject(PlayerScript::MicrophoneObject* object);
    // The legacy Microphone object that stands for the instance (its native
    // data is the instance), or null until legacy code asks for one. The
    // instance keeps it and, when it goes, leaves it standing for nothing.
    ScriptObject* legacyObject() const { return m_legacyObject.value(); }
    void setLegacyObject(ScriptObject* object) { m_legacyObject = object; }
    SoundXform soundXform();
    void setSoundXform(const SoundXform& xform);

    // ---- Consumers (script thread) ----
    // `backLink` is the consumer's pointer to its instance: set here,
    // cleared when the consumer is detached or the instance goes.
    void attachStream(NetStreamEngine* stream, PublishedMediaSource** backLink);
    void detachStream(NetStreamEngine* stream) override;
    void attachLoopback(ScriptPlayer* timeline, MicrophoneInstance** backLink);
    void detachLoopback(ScriptPlayer* timeline);
    // The script object's "sampleData" listeners are read again, and the
    // microphone recounts.
    void updateSampleData(bool removing);

    // ---- Script thread, from the player's idle pass ----
    void dispatchActivity();
    void dispatchSampleData();

    // ---- MicrophoneReceiver (capture thread) ----
    int32_t demand() override;
    bool wantsSampleData() override { return m_wantsSampleData.load(); }
    void deliver(MediaMessage* packet, int32_t time) override;
    void activityChanged() override { m_activityChanged.store(true); }

private:
    struct StreamLink {
        NetStreamEngine* stream;
        PublishedMediaSource** backLink;
    };
    struct LoopbackLink {
        ScriptPlayer* timeline;
        MicrophoneInstance** backLink;
    };

    // Writes the transform behind the payload (outside its declared length).
    void appendTransformTrailer(MediaMessage* packet);

    CoreMicrophone* m_microphone;
    SecurityContext* m_creator;
    bool m_forDefault;
    uint64_t m_serial;
    TXgc::RCMember<PlayerScript::MicrophoneObject> m_scriptObject;
    TXgc::RCMember<ScriptObject> m_legacyObject;
    std::atomic<bool> m_activityChanged{false};
    std::atomic<bool> m_wantsSampleData{false};
    PlatformCriticalSection m_lock;
    SoundXform m_xform;
    std::vector<StreamLink> m_streams;
    std::vector<LoopbackLink> m_loopbacks;
};
