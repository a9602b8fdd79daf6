#include "net/script/ResponderObject.h"

#include "diagnostics/Telemetry.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

ResponderClass::ResponderClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ResponderObject>) {}

Nerith::ClassClosure* ResponderClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ResponderClass>(classTable);
}

ResponderObject::ResponderObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {
    if (PlayerCodeContext* context = PlayerToplevel::of(this)->currentPlayerContext())
        m_origin.set(TXgc::GCBase::of(this), this, context->securityContext());
}

bool ResponderObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_result.value());
        gc->markReachable(m_status.value());
        gc->markReachable(m_origin.get());
    }
    return more;
}

void ResponderObject::ctor(Nerith::ScriptInstance* result, Nerith::ScriptInstance* status) {
    m_result.set(this, result);
    m_status.set(this, status);
}

bool ResponderObject::callFunction(Nerith::ScriptInstance* function, Nerith::TaggedValue value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = toplevel->playerCore();
    const TelemetrySpan span(core->player()->telemetry(), ".as.respondercall");
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            if (function == nullptr)
                return false;
            Nerith::TaggedValue argv[2] = {Nerith::kNullObjectValue, value};
            function->call(1, argv);
            return true;
        },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, m_origin.get(), toplevel);
            return false;
        });
}

}  // namespace PlayerScript
