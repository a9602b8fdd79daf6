#include "player/script/system/TraceClass.h"

#include "player/script/PlayerAvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

// The settings of the core's debugger object; null without one.
PlayerAvmCore::TraceSettings* settingsOf(Nerith::ClassClosure* cls) {
    auto* core = static_cast<PlayerAvmCore*>(cls->core());
    return core->hasDebuggerObject() ? &core->traceSettings() : nullptr;
}

constexpr int32_t kFileTarget = 1;

}  // namespace

TraceClass::TraceClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* TraceClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<TraceClass>(classTable);
}

void TraceClass::setLevel(int32_t level, int32_t target) {
    if (PlayerAvmCore::TraceSettings* settings = settingsOf(this))
        (target <= kFileTarget ? settings->fileLevel : settings->listenerLevel) = level;
}

int32_t TraceClass::getLevel(int32_t target) {
    PlayerAvmCore::TraceSettings* settings = settingsOf(this);
    if (settings == nullptr)
        return 0;
    return target > kFileTarget ? settings->listenerLevel : settings->fileLevel;
}

void TraceClass::setListener(Nerith::ScriptInstance* listener) {
    if (PlayerAvmCore::TraceSettings* settings = settingsOf(this))
        settings->listener = listener;
}

Nerith::ScriptInstance* TraceClass::getListener() {
    PlayerAvmCore::TraceSettings* settings = settingsOf(this);
    return settings != nullptr ? settings->listener.value() : nullptr;
}

}  // namespace PlayerScript
