#include "platform/ios/input/SensorObject.h"

#include <cmath>
#include <cstring>

#include "net/SecurityContext.h"
#include "platform/ios/input/SensorEventSource.h"
#include "platform/ios/input/SensorTimerRecord.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorApplicationSandboxOnly = 3205;

bool isStatusType(Nerith::String* type) {
    return type != nullptr && type->equalsLatin1("status");
}

bool isUpdateType(Nerith::String* type) {
    return type != nullptr && type->equalsLatin1("update");
}

}  // namespace

SensorObject::SensorObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

SensorObject::~SensorObject() {
    // Only at the collector's end can a registered object go (the source
    // holds it): its player's stop has taken it out already.
    stopTimer();
}

bool SensorObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_timer.get());
    return more;
}

CorePlayer* SensorObject::player() const {
    return playerCore()->player();
}

void SensorObject::checkCreatorSandbox() {
    // The engine's own objects have no creating code and pass.
    auto* creator = static_cast<PlayerCodeContext*>(getCreatorCodeContext());
    SecurityContext* context = creator != nullptr ? creator->securityContext() : nullptr;
    if (context == nullptr)
        return;
    const char* sandbox = context->getSandboxTypeName();
    if (std::strcmp(sandbox, "application") != 0 && std::strcmp(sandbox, "runtime") != 0)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorApplicationSandboxOnly);
}

void SensorObject::listenerAdded(Nerith::String* type) {
    const bool first = isUpdateType(type) && m_updateListeners == 0;
    if (m_source == nullptr) {
        m_source = getSource();
        if (m_source != nullptr && m_statusListeners == 0 && m_updateListeners == 0)
            m_source->addSensor(this);
    }
    if (isStatusType(type))
        m_statusListeners++;
    else
        m_updateListeners++;
    if (first)
        startTimer();
}

void SensorObject::listenerRemoved(Nerith::String* type) {
    if (m_source == nullptr)
        return;
    const bool last = isUpdateType(type) && m_updateListeners == 1;
    if (isStatusType(type))
        m_statusListeners--;
    else
        m_updateListeners--;
    if (last)
        stopTimer();
    if (m_statusListeners == 0 && m_updateListeners == 0)
        leaveSource();
}

void SensorObject::leaveSource() {
    stopTimer();
    SensorEventSource* source = m_source;
    if (source == nullptr)
        return;
    m_source = nullptr;
    m_statusListeners = 0;
    m_updateListeners = 0;
    source->removeSensor(this);
}

void SensorObject::startTimer() {
    CorePlayer* player = this->player();
    SensorTimerRecord* record = SensorTimerRecord::create(player, m_requestedInterval, this);
    double id = 0;
    if (!player->intervalMgr()->addTimer(record, &id)) {
        record->unlinkOwner();
        return;
    }
    m_timer = record;
}

void SensorObject::stopTimer() {
    SensorTimerRecord* record = m_timer.get();
    if (record == nullptr)
        return;
    record->clear();
    record->unlinkOwner();
    m_timer = nullptr;
}

void SensorObject::poll() {
    if (m_source == nullptr)
        return;
    SensorEventInfo& sample = m_source->sample();
    // A NaN timestamp (no sample yet) is never newer.
    if (!(sample.timestamp > m_lastDelivered))
        return;
    if (m_source->isMuted() || m_updateListeners == 0)
        return;
    m_lastDelivered = sample.timestamp;
    double time;
    if (m_firstSamplePending) {
        m_firstSamplePending = false;
        m_timerBase = PlayerToplevel::of(this)->getTimer();
        m_sampleBase = sample.timestamp;
        time = m_timerBase;
    } else {
        time = m_timerBase + (sample.timestamp - m_sampleBase);
    }
    SensorEventSource* source = m_source;
    sample.timestamp = time;
    deliverSample(sample);
    // The listeners may have let go of the source meanwhile.
    if (m_source == source)
        source->sample().timestamp = m_lastDelivered;
}

bool SensorObject::get_muted() {
    if (m_source == nullptr) {
        SensorEventSource* source = getSource();
        return source == nullptr || source->isMuted();
    }
    return m_source->isMuted();
}

void SensorObject::setRequestedUpdateInterval(double interval) {
    if (interval < 0) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidArgumentValue,
                                          {toplevel->errorArg("interval")});
    }
    // Truncated to whole milliseconds, like the platform's unsigned value.
    const double whole = interval >= 4294967295.0 ? 4294967295.0 : std::trunc(interval);
    m_requestedInterval = whole > kMinimumIntervalMs ? whole : kMinimumIntervalMs;
    if (isPolling()) {
        stopTimer();
        if (m_updateListeners > 0)
            startTimer();
    }
    if (m_source != nullptr)
        m_source->updateInterval();
}

}  // namespace PlayerScript
