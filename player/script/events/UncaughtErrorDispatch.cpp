#include "player/script/events/UncaughtErrorDispatch.h"

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

// new UncaughtErrorEvent("uncaughtError", true, true, error).
EventObject* newUncaughtErrorEvent(PlayerAvmCore* core, PlayerToplevel* toplevel, Nerith::TaggedValue error) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::UncaughtErrorEvent::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue(),
                                  Nerith::stringValue(core->playerString(kPlayerStringUncaughtError)),
                                  Nerith::kTrueValue, Nerith::kTrueValue, error};
    return static_cast<EventObject*>(Nerith::scriptObjectOf(cls->construct(4, argv)));
}

// Offers the error to the chain and reads whether a listener took it.
bool offerAlongChain(PlayerAvmCore* core, PlayerToplevel* toplevel, SecurityContext* context,
                     Nerith::TaggedValue error, ScriptPlayer* content) {
    EventObject* event = newUncaughtErrorEvent(core, toplevel, error);
    dispatchAlongLoaderChain(core, context, event, content);
    return !event->defaultPrevented();
}

}  // namespace

bool dispatchUncaughtErrorEvent(PlayerAvmCore* core, PlayerToplevel* toplevel, SecurityContext* context,
                                Nerith::TaggedValue error, ScriptPlayer* content) {
    if (core == nullptr || toplevel == nullptr || context == nullptr || !core->hasUncaughtErrorListeners())
        return true;
    return offerAlongChain(core, toplevel, context, error, content);
}

bool offerUnhandledErrorEvent(EventDispatcherObject* dispatcher, EventObject* event) {
    if (dispatcher == nullptr || event == nullptr)
        return true;
    PlayerAvmCore* core = dispatcher->playerCore();
    if (!core->hasUncaughtErrorListeners())
        return true;
    SecurityContext* context = dispatcher->getCreatorSecurityContext();
    ScriptPlayer* content = context != nullptr ? context->getScriptPlayer() : nullptr;
    PlayerToplevel* toplevel = PlayerToplevel::of(dispatcher);
    if (dispatcher->getCreatorCodeContext() == nullptr || content == nullptr)
        content = toplevel->getCurrentScriptPlayer();
    return offerAlongChain(core, toplevel, context, event->toValue(), content);
}

// The chain runs through the LoaderInfo and Loader objects of the contents
// between `content` and the root. There are none yet (loading comes with
// Loader and LoaderInfo): the event has no target and reaches no listener.
void dispatchAlongLoaderChain(PlayerAvmCore*, SecurityContext* context, EventObject* event, ScriptPlayer*) {
    if (context == nullptr || event == nullptr)
        return;
    event->setTarget(nullptr);
}

}  // namespace PlayerScript
