// Single-purpose legacy natives that ask the player or its platform:
// the update request (class 9), the privileged text action (1066), the
// view-client test (1999), the host-page query (2198), the signed-library
// cache (2401), the redraw-region outlines (1021) and the input-method
// client (13). This platform's window has
// no input-method client and its text action does nothing.
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/DisplayListManager.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/local/SignedLibraryCache.h"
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

namespace RedrawRegionsNative {

// Method 1 (on, optional colour): every stage outlines what it repaints, in
// the colour made opaque (red without one). Switching off repaints every
// stage whole so the last outlines go.
void dispatch(NativeCallInfo* call) {
    constexpr intptr_t kShow = 1;
    constexpr uint32_t kOpaque = 0xFF000000u;
    constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
    CorePlayer* player = call->player;
    if (call->methodIndex != kShow || call->argc < 1 || !player->redrawRegionsAllowed())
        return;
    const bool show = player->atomToBool(call->argv[0]);
    const uint32_t colour =
        call->argc > 1 ? uint32_t(player->atomToInt(call->argv[1])) | kOpaque : kOpaqueRed;
    DisplayListManager& lists = player->displayLists();
    for (uint32_t index = 0; index < lists.count(); index++) {
        DisplayList* list = lists.at(index);
        if (list->showRedrawRegions() && !show)
            list->invalidateAll();
        list->setShowRedrawRegions(show);
        list->setOutlineColour(colour);
    }
}

}  // namespace RedrawRegionsNative

namespace LibraryCacheNatives {

void dispatch(NativeCallInfo* call) {
    constexpr intptr_t kTrim = 206;
    constexpr intptr_t kSize = 207;
    CorePlayer* player = call->player;
    if (!isApplicationCode(player))
        return;
    SignedLibraryCache* cache = player->signedLibraryCache();
    if (cache == nullptr)
        return;
    if (call->methodIndex == kSize)
        call->result.setDouble(player, double(cache->currentSize()));
    else if (call->methodIndex == kTrim)
        cache->enforceLimit();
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
