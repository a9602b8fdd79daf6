#include "player/script/system/ScriptBridge.h"

#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript::ScriptBridge {

void invokeWithArguments(ScriptAtom* out, CorePlayer* player, ScriptObject* receiver, NativeFunction routine,
                         ScriptAtom* args, int32_t argc, bool construct, intptr_t methodIndex) {
    CurrentSecurityContextScope context(player, receiver != nullptr ? receiver->securityContext()
                                                                    : player->runningSecurityContext());
    NativeCallInfo call{};
    call.player = player;
    call.timeline = receiver != nullptr ? receiver->getScriptThread() : nullptr;
    call.argc = argc;
    call.argv = args;
    call.construct = construct;
    call.result = ScriptAtom::undefined();
    call.thisAtom = receiver != nullptr ? ScriptAtom::ofObject(receiver) : ScriptAtom::undefined();
    call.methodIndex = methodIndex;
    call.callee = nullptr;
    routine(&call);
    *out = call.result;
}

bool dispatchNetStatus(EventDispatcherObject* dispatcher, const char* code, const char* level,
                       Nerith::String* description, Nerith::String* details, const ScriptAtom* legacyInfo,
                       std::initializer_list<NetStatusMember> members, bool cancelable) {
    PlayerAvmCore* core = dispatcher->playerCore();
    PlayerToplevel* toplevel = PlayerToplevel::of(dispatcher);
    return reportingErrors(dispatcher, [&] {
        Nerith::ScriptInstance* info = nullptr;
        if (legacyInfo != nullptr) {
            const Nerith::TaggedValue converted = scriptAtomToAtomDeep(toplevel, *legacyInfo);
            if (!Nerith::isObjectValue(converted) || Nerith::isNull(converted))
                return false;
            info = Nerith::scriptObjectOf(converted);
        } else {
            info = toplevel->objectClass()->constructNoArguments();
            const Nerith::TaggedValue object = info->toValue();
            toplevel->setPublicProperty(object, core->playerString(kPlayerStringCode),
                                        Nerith::stringValue(core->internStringUTF8(code)));
            toplevel->setPublicProperty(object, core->playerString(kPlayerStringLevel),
                                        Nerith::stringValue(core->internStringUTF8(level)));
            for (const NetStatusMember& member : members)
                toplevel->setPublicProperty(object, core->internStringUTF8(member.name), member.value);
            if (description != nullptr)
                toplevel->setPublicProperty(object, core->playerString(kPlayerStringDescription),
                                            Nerith::stringValue(description));
            if (details != nullptr)
                toplevel->setPublicProperty(object, core->playerString(kPlayerStringDetails),
                                            Nerith::stringValue(details));
        }
        return dispatchNetStatusEvent(dispatcher, core->playerString(kPlayerStringNetStatus), false, cancelable,
                                      info);
    });
}

}  // namespace PlayerScript::ScriptBridge
