#include "player/script/system/TimerObject.h"

#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/system/TimerEventObject.h"
#include "player/script/system/TimerIntervalRecord.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

TimerClass::TimerClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TimerObject>) {}

Nerith::ClassClosure* TimerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TimerClass>(classTable);
}

bool TimerObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_record.get());
        gc->markReachable(m_tickClosure.value());
    }
    return more;
}

void TimerObject::tick() {
    Nerith::ScriptInstance* closure = m_tickClosure;
    if (closure == nullptr)
        return;
    PlayerAvmCore* core = playerCore();
    Nerith::Toplevel* toplevel = this->toplevel();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            Nerith::TaggedValue argv[] = {toplevel->builtinEnvironment()->global()->toValue()};
            if (Nerith::CodeContext* context = closure->codeContextOfFunction()) {
                Nerith::CallFrameScope scope(core, context);
                toplevel->callValue(closure->toValue(), 0, argv);
            } else {
                toplevel->callValue(closure->toValue(), 0, argv);
            }
        },
        [&](Nerith::Exception* exception) {
            reportDispatchException(core, exception, PlayerToplevel::of(this), getCreatorSecurityContext());
        });
}

void TimerObject::_start(double delay, Nerith::ScriptInstance* closure) {
    if (m_record)
        return;
    m_tickClosure.set(this, closure);
    CorePlayer* player = playerCore()->player();
    ScriptPlayer* content = PlayerToplevel::of(this)->getCurrentScriptPlayer();
    TimerIntervalRecord* record =
        TimerIntervalRecord::create(player, delay, this, content, getCreatorSecurityContext());
    double id = 0;
    if (!player->intervalMgr()->addTimer(record, &id)) {
        record->unlinkOwner();
        return;
    }
    m_record.set(TXgc::GCBase::of(this), this, record);
}

void TimerObject::_timerDispatch() {
    dispatchTimerEvent(this, playerCore()->playerString(kPlayerStringTimer), false, false);
}

void TimerObject::stop() {
    TimerIntervalRecord* record = m_record;
    if (record == nullptr)
        return;
    record->clear();
    record->unlinkOwner();
    m_record.set(TXgc::GCBase::of(this), this, nullptr);
}

}  // namespace PlayerScript
