// SensorObject: the engine side that Accelerometer and Geolocation share. A
// sensor object joins its kind's event source with its first listener and
// leaves it with its last; while it has "update" listeners a player
// interval timer polls the source and dispatches each newer sample once,
// its time moved into the getTimer base (counted from the first sample
// delivered). Content outside the application sandbox may not make one.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class CorePlayer;
class SensorEventSource;
struct SensorEventInfo;

namespace PlayerScript {

class SensorTimerRecord;

class SensorObject : public EventDispatcherObject {
public:
    // Requested intervals are raised to this (milliseconds).
    static constexpr double kMinimumIntervalMs = 15;

    SensorObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~SensorObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Error 3205 unless the creating content runs in the application or
    // runtime sandbox (the constructor's last step).
    void checkCreatorSandbox();

    void listenerAdded(Nerith::String* type) override;
    void listenerRemoved(Nerith::String* type) override;

    // The timer's tick: delivers the source's sample when it is newer than
    // the last one delivered and the source is not muted.
    void poll();
    // Stops polling and leaves the source (the player stops).
    void leaveSource();

    CorePlayer* player() const;
    double requestedInterval() const { return m_requestedInterval; }
    bool isPolling() const { return m_timer.get() != nullptr; }

    // ---- Natives ----
    bool get_muted();
    // Error 1508 naming "interval" when negative.
    void setRequestedUpdateInterval(double interval);

protected:
    // Dispatches the sample as the kind's "update" event.
    virtual void deliverSample(const SensorEventInfo& sample) = 0;
    // The kind's shared source, made on first request; null when the
    // platform has none.
    virtual SensorEventSource* getSource() = 0;

private:
    void startTimer();
    void stopTimer();

    SensorEventSource* m_source = nullptr;
    TXgc::GCMember<SensorTimerRecord> m_timer;
    double m_timerBase = 0;
    double m_requestedInterval = 100;
    double m_sampleBase = 0;
    double m_lastDelivered = 0;
    int32_t m_statusListeners = 0;
    int32_t m_updateListeners = 0;
    bool m_firstSamplePending = true;
};

}  // namespace PlayerScript
