// SoundChannelClass and SoundChannelObject: the class object of
// zarvo.media.SoundChannel and the engine side of one playing of a Sound:
// its mixer channel (counted; the channel holds this object in turn until
// it stops or completes), the Sound it plays, its own transform and the
// position last read. A channel of a sound that script generates asks the
// Sound's "sampleData" listeners for samples whenever its source has room.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/audio/SoundXform.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class CSoundChannel;
class SampleDataSource;

namespace TXgc {
class RCObject;
}

namespace PlayerScript {

class PlayerToplevel;
class SoundObject;

class SoundChannelClass final : public Nerith::ClassClosure {
public:
    explicit SoundChannelClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SoundChannelObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    ~SoundChannelObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // A new SoundChannel (its script constructor runs).
    static SoundChannelObject* create(PlayerToplevel* toplevel);
    // Makes a mixer channel for the Sound's record, `loops` plays from
    // `startTime` ms, and hands it to the mixer; false, with nothing kept,
    // when the mixer refuses it.
    bool start(SoundObject* sound, int32_t loops, double startTime);
    CSoundChannel* channel() const { return m_channel; }
    // Main thread: while the channel plays a generated sound and its
    // source has room, asks the Sound's listeners for more ("sampleData").
    // What a listener throws, and a block script wrote wrongly (RangeError
    // 2004, which ends the sound), is reported as uncaught.
    void fillSampleData();

    // ---- Natives ----
    double get_position();
    Nerith::ScriptInstance* get_soundTransform();
    // TypeError 2007 ("soundChannel") for null.
    void set_soundTransform(Nerith::ScriptInstance* sndTransform);
    double get_leftPeak() { return peak(true); }
    double get_rightPeak() { return peak(false); }
    // Ends the playing without "soundComplete".
    void stop();

private:
    // The mixer's request for samples.
    static void requestSampleData(TXgc::RCObject* channelObject);
    // The source of a generated sound's channel, else null.
    SampleDataSource* sampleSource() const;
    void fillSampleDataUnprotected(SoundObject* sound, SampleDataSource* source);
    double peak(bool left);
    // Stops the mixer channel and drops the references both ways.
    void releaseChannel();

    SoundXform m_transform;
    double m_lastPosition = 0;
    TXgc::RCMember<SoundObject> m_sound;
    CSoundChannel* m_channel = nullptr;
};

}  // namespace PlayerScript
