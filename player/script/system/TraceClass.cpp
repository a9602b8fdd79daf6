#include "player/script/system/TraceClass.h"

#include "player/script/PlayerAvmCore.h"
#include "vm/debugger/Debugger.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

// The settings of the core's debugger object; null without one.
PlayerAvmCore::TraceSettings* settingsOf(Nerith::ClassClosure* cls) {
    auto* core = static_cast<PlayerAvmCore*>(cls->core());
    return core->hasDebuggerObject() ? &core->traceSettings() : nullptr;
}

constexpr int32_t kFileTarget = 1;

// The core's script debugger follows the settings: the file level is its
// console's, the listener gets its trace calls (file, line, method,
// arguments) with itself as receiver.
void applyToDebugger(Nerith::ClassClosure* cls) {
    auto* core = static_cast<PlayerAvmCore*>(cls->core());
    Nerith::Debugger* debugger = core->debugger();
    if (debugger == nullptr)
        return;
    const PlayerAvmCore::TraceSettings& settings = core->traceSettings();
    debugger->setConsoleTraceLevel(settings.fileLevel);
    if (settings.listener.value() == nullptr) {
        debugger->setTraceCallback(settings.listenerLevel, nullptr);
        return;
    }
    debugger->setTraceCallback(settings.listenerLevel, [core](Nerith::String* file, int32_t line,
                                                              Nerith::String* method, Nerith::String* arguments) {
        Nerith::ScriptInstance* listener = core->traceSettings().listener.value();
        if (listener == nullptr)
            return;
        Nerith::TaggedValue argv[] = {listener->toValue(), file->toValue(), core->intToValue(line),
                                      method != nullptr ? method->toValue() : core->emptyString()->toValue(),
                                      arguments->toValue()};
        listener->call(4, argv);
    });
}

}  // namespace

TraceClass::TraceClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* TraceClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<TraceClass>(classTable);
}

void TraceClass::setLevel(int32_t level, int32_t target) {
    if (PlayerAvmCore::TraceSettings* settings = settingsOf(this))
        (target <= kFileTarget ? settings->fileLevel : settings->listenerLevel) = level;
    applyToDebugger(this);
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
    applyToDebugger(this);
}

Nerith::ScriptInstance* TraceClass::getListener() {
    PlayerAvmCore::TraceSettings* settings = settingsOf(this);
    return settings != nullptr ? settings->listener.value() : nullptr;
}

}  // namespace PlayerScript
