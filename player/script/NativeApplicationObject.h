// NativeApplicationClass and NativeApplicationObject: the class object of
// zarvo.desktop.NativeApplication, which only the engine constructs, and
// the engine side of the application object: the runtime's version as the
// engine told it, and the flag the runtime host gave at its creation.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class NativeApplicationClass final : public EngineOnlyClass {
public:
    explicit NativeApplicationClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class NativeApplicationObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void setRuntimeVersion(Nerith::String* version, double versionNumber);
    Nerith::String* runtimeVersion() const { return m_runtimeVersion.value(); }
    double runtimeVersionNumber() const { return m_runtimeVersionNumber; }
    void setHostFlag(bool flag) { m_hostFlag = flag; }
    bool hostFlag() const { return m_hostFlag; }

    // ---- Lifecycle events (NativeApplicationEvents.cpp) ----
    // "invoke" with the texts as its arguments (a null text is null), "/"
    // as its directory and the reason when one is given; answers whether
    // its default was prevented. What script throws is reported.
    bool dispatchInvokeEvent(const char* const* arguments, int32_t count, const char* reason);
    // "exiting": true when script prevented the exit (only a cancelable
    // one can be; the system's termination is not).
    bool dispatchExitingEvent(bool cancelable);
    void dispatchApplicationSuspend();

private:
    TXgc::RCMember<Nerith::String> m_runtimeVersion;
    double m_runtimeVersionNumber = 0;
    bool m_hostFlag = false;
};

}  // namespace PlayerScript
