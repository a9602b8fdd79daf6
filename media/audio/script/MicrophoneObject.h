// MicrophoneClass and MicrophoneObject: the class object of
// zarvo.media.Microphone and its instances. An instance keeps the serial
// of its MicrophoneInstance and finds it again through the player's
// microphone manager on every call, so an object that outlives the
// manager's instances reads zeros and changes nothing. The object's
// "sampleData" listeners decide whether the microphone keeps raw samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class CoreMicrophone;
class MicrophoneInstance;
class MicrophoneInstanceManager;

namespace Nerith {
class ByteArrayObject;
}

namespace PlayerScript {

class MicrophoneClass final : public Nerith::ClassClosure {
public:
    explicit MicrophoneClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // A new Microphone over the manager's instance for the index, or null.
    Nerith::ScriptInstance* getMicrophone(int32_t index);
    Nerith::ScriptInstance* getEnhancedMicrophone(int32_t) { return nullptr; }
    Nerith::ScriptInstance* get_names();
    bool get_isSupported() { return true; }
};

class MicrophoneObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void bindInstance(MicrophoneInstance* instance);
    // The ByteArray "sampleData" events carry, made at the first request.
    Nerith::ByteArrayObject* sampleDataBuffer();
    bool hasSampleDataListener();

    void listenerAdded(Nerith::String* type) override;
    void listenerRemoved(Nerith::String* type) override;

    // ---- Natives ----
    double get_gain();
    void set_gain(double gain);
    int32_t get_rate();
    void set_rate(int32_t rate);
    Nerith::String* get_codec();
    void set_codec(Nerith::String* codec);
    int32_t get_framesPerPacket();
    void set_framesPerPacket(int32_t frames);
    int32_t get_encodeQuality();
    void set_encodeQuality(int32_t quality);
    int32_t get_noiseSuppressionLevel();
    void set_noiseSuppressionLevel(int32_t level);
    bool get_enableVAD();
    void set_enableVAD(bool enable);
    void setSilenceLevel(double silenceLevel, int32_t timeout);
    void setUseEchoSuppression(bool useEchoSuppression);
    double get_activityLevel();
    int32_t get_index();
    // The player allows the microphone: never muted.
    bool get_muted() { return false; }
    Nerith::String* get_name();
    double get_silenceLevel();
    int32_t get_silenceTimeout();
    bool get_useEchoSuppression();
    void setLoopBack(bool state);
    Nerith::ScriptInstance* get_soundTransform();
    void set_soundTransform(Nerith::ScriptInstance* sndTransform);
    Nerith::ScriptInstance* get_enhancedOptions() { return nullptr; }
    void set_enhancedOptions(Nerith::ScriptInstance*) {}

    // The manager's instance the object stands for, or null (a stream
    // publishes it through NetStream.attachAudio).
    MicrophoneInstance* instance();

private:
    MicrophoneInstanceManager* manager();
    CoreMicrophone* microphone();
    // The instance's "sampleData" wish is read again after a listener change.
    void sampleDataListenersChanged(Nerith::String* type, bool removing);

    uint64_t m_serial = 0;
    TXgc::RCMember<Nerith::ByteArrayObject> m_sampleData;
};

}  // namespace PlayerScript
