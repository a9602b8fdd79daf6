// URL resolution (class 15): resolve(url) asks the stream security check
// whether this object's content may reach the URL and answers later
// through "onResolveSuccess" or "onResolveFailure" with the URL. The check
// holds the object only through its handle, so an object that dies while
// the check waits hears nothing.
#include <string>

#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/UrlAccessCheck.h"
#include "player/CorePlayer.h"

namespace {

constexpr intptr_t kResolve = 0;

void onResolveComplete(UrlAccessCheck& check, int32_t verdict) {
    auto* handle = static_cast<ScriptObjectHandle*>(check.owner());
    ScriptObject* object = handle != nullptr ? handle->getScriptObject(true) : nullptr;
    if (object == nullptr)
        return;
    CorePlayer* player = check.player();
    CurrentSecurityContextScope running(player, check.requester());
    ScriptAtom url;
    url.setCString(player, check.targetText().c_str(), player->getContentVersion());
    const char* method = verdict == 1 ? "onResolveSuccess" : "onResolveFailure";
    callScript(player, object, nullptr, player->cStringToStringAtom(method, player->getContentVersion()),
               &url, 1);
}

void resolve(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.isObject() ? call->thisAtom.objectValue() : nullptr;
    if (!hasArguments(call, 1) || !call->argv[0].isString() || self == nullptr ||
        self->securityContext() == nullptr)
        return;
    CorePlayer* player = call->player;
    const std::string url = eightBitText(player, call->argv[0]);
    call->player->checkUrlStreamSecurity(new UrlAccessCheck(
        player, self->securityContext(), url.c_str(), onResolveComplete, self->getScriptObjectHandle()));
}

}  // namespace

namespace ResolveNatives {

void dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kResolve)
        resolve(call);
}

}  // namespace ResolveNatives
