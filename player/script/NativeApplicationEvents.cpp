// The application object's engine entry points for the lifecycle: the
// invoke, suspend and exiting events that the platform shell raises on it.
#include <optional>

#include "PlayerLibraryConstants.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

}  // namespace

bool NativeApplicationObject::dispatchInvokeEvent(const char* const* arguments, int32_t count,
                                                  const char* reason) {
    PlayerAvmCore* core = playerCore();
    auto* toplevel = static_cast<PlayerToplevel*>(this->toplevel());
    bool prevented = false;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::ArrayObject* argv = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
            for (int32_t i = 0; i < count; i++) {
                const Nerith::TaggedValue value = arguments[i] != nullptr
                                                      ? Nerith::stringValue(core->newStringUTF8(arguments[i]))
                                                      : Nerith::kNullObjectValue;
                argv->push(&value, 1);
            }
            Nerith::ClassClosure* fileClass = toplevel->playerClass(Abc::File::kClassId);
            Nerith::TaggedValue fileArgs[] = {fileClass->toValue(),
                                              Nerith::stringValue(core->internCString("/"))};
            const Nerith::TaggedValue directory = fileClass->construct(1, fileArgs);
            Nerith::String* type = core->playerString(kPlayerStringInvoke);
            Nerith::ClassClosure* eventClass = toplevel->playerClass(Abc::InvokeEvent::kClassId);
            Nerith::TaggedValue eventArgs[] = {eventClass->toValue(),
                                               Nerith::stringValue(type),
                                               Nerith::kFalseValue,
                                               Nerith::kFalseValue,
                                               directory,
                                               argv->toValue(),
                                               reason != nullptr ? Nerith::stringValue(core->newStringUTF8(reason))
                                                                 : Nerith::kUndefinedValue};
            const Nerith::TaggedValue event = eventClass->construct(reason != nullptr ? 6 : 5, eventArgs);
            // Kept before it is heard: a listener that comes later hears it
            // too.
            queuedEvents()->push(&event, 1);
            prevented = !dispatchEventFunction(Nerith::scriptObjectOf(event));
        },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, nullptr, toplevel);
            prevented = false;
        });
    return prevented;
}

void NativeApplicationObject::networkChanged() {
    PlayerAvmCore* core = playerCore();
    auto* toplevel = static_cast<PlayerToplevel*>(this->toplevel());
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            // The change is told as the application's own code, its root
            // content's: the timer it starts belongs to that content.
            std::optional<Nerith::CallFrameScope> asApplication;
            if (ScriptPlayer* root = toplevel->getRootContent())
                asApplication.emplace(core, core->newCodeContext(root));
            const Nerith::Multiname* name = &core->playerLibraryPool()->buildNameTable()->at(
                Abc::NativeApplication::Instance::Name::onNetworkChange);
            Nerith::TaggedValue argv[] = {toValue()};
            toplevel->callPropertyWithBinding(toValue(), name, 0, argv, toplevel->dispatchTableOfValue(toValue()));
        },
        [&](Nerith::Exception* exception) { reportUncaughtException(core, exception, nullptr, toplevel); });
}

bool NativeApplicationObject::dispatchExitingEvent(bool cancelable) {
    return dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringExiting), false,
                               cancelable);
}

Nerith::ArrayObject* NativeApplicationObject::queuedEvents() {
    if (m_queuedEvents == nullptr)
        m_queuedEvents.set(this, Nerith::ArrayClass::ofToplevel(toplevel())->newArray());
    return m_queuedEvents;
}

bool NativeApplicationObject::isQueuedEventType(Nerith::String* type) {
    if (type == nullptr)
        return false;
    PlayerAvmCore* core = playerCore();
    type = core->internString(type);
    return type == core->playerString(kPlayerStringInvoke) || type == core->internCString("browserInvoke");
}

void NativeApplicationObject::dispatchApplicationSuspend() {
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringSuspend), false, false);
}

}  // namespace PlayerScript
