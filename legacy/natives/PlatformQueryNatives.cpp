// Single-purpose legacy natives that ask the player or its platform:
// the update request (class 9), the privileged text action (1066), the
// view-client test (1999), the host-page query (2198), the signed-library
// cache (2401) and the input-method client (13). This platform's window has
// no input-method client and its text action does nothing.
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/LibraryCache.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"

namespace {

// The debugger's message: a privileged action from unprivileged content.
constexpr int32_t kPrivilegedActionNotice = 101;

enum InputMethodMethod : intptr_t {
    kImeEnabled = 0,
    kImeSetEnabled = 1,
    kImeConversionMode = 2,
    kImeSetConversionMode = 3,
    kImeSetComposition = 4,
    kImeDoConversion = 5,
};

bool isApplicationCode(CorePlayer* player) {
    SecurityContext* current = player->currentSecurityContext();
    return current != nullptr && current->isApplicationContext();
}

}  // namespace

namespace UpdateRequestNative {

void dispatch(NativeCallInfo* call) {
    call->player->setUpdateAfterEvent(true);
}

}  // namespace UpdateRequestNative

namespace PrivilegedTextNative {

void dispatch(NativeCallInfo* call) {
    if (call->methodIndex != 0 || call->argc != 1)
        return;
    CorePlayer* player = call->player;
    ScriptPlayer* content = call->timeline != nullptr ? call->timeline->scriptPlayer() : nullptr;
    SecurityContext* context = content != nullptr ? content->securityContext() : nullptr;
    // The platform's text action is an empty operation: privileged content
    // is answered by nothing happening.
    if (context == nullptr || !player->isPrivilegedContext(context))
        player->sendDebuggerNotice(kPrivilegedActionNotice);
}

}  // namespace PrivilegedTextNative

namespace ViewClientTestNative {

void dispatch(NativeCallInfo* call) {
    if (call->methodIndex != 0 || call->timeline == nullptr)
        return;
    DisplayList* list = call->timeline->displayList();
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    if (view != nullptr && view->client() != nullptr)
        call->result.setBool(false);
}

}  // namespace ViewClientTestNative

namespace HostPageQueryNative {

void dispatch(NativeCallInfo* call) {
    constexpr intptr_t kHostPageKnown = 101;
    if (call->methodIndex != kHostPageKnown || !isApplicationCode(call->player))
        return;
    int32_t status = 0;
    SecurityContext* host = nullptr;
    call->player->getHostSecurityContext(&status, &host, false);
    call->result.setBool(status == 0);
}

}  // namespace HostPageQueryNative

namespace LibraryCacheNatives {

void dispatch(NativeCallInfo* call) {
    constexpr intptr_t kTrim = 206;
    constexpr intptr_t kSize = 207;
    CorePlayer* player = call->player;
    if (!isApplicationCode(player))
        return;
    LibraryCache cache(player->settingsManager());
    if (call->methodIndex == kSize)
        call->result.setDouble(player, double(cache.usedBytes()));
    else if (call->methodIndex == kTrim)
        cache.trimToLimit();
}

}  // namespace LibraryCacheNatives

namespace InputMethodNatives {

// Without a client nothing is enabled, no mode is known and every request
// is refused.
void dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kImeEnabled:
        case kImeSetEnabled:
        case kImeSetConversionMode:
        case kImeSetComposition:
        case kImeDoConversion:
            call->result.setBool(false);
            break;
        case kImeConversionMode:
            call->result.setCString(call->player, "UNKNOWN", contentVersion(call));
            break;
        default:
            break;
    }
}

}  // namespace InputMethodNatives
