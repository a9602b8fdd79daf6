// libFuzzer target for a local-connection message as another player may
// have posted it: the first byte picks the receiver (its content's URL and
// version, and whether it answers "allowDomain"), the rest is the message
// read through the header parse, the sender checks and, when allowed, the
// call on the receiver (which has no such method: nothing runs). A crash, a
// sanitizer report or a hang is a finding.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it, most of what an input costs.
#include <cstddef>
#include <cstdint>

#include "PlayerFuzzEnvironment.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LocalConnectionNatives.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

namespace {

void allowEverything(NativeCallInfo* call) {
    call->result = ScriptAtom::boolean(true);
}

void receive(CorePlayer& player, const uint8_t* data, int32_t size) {
    if (size < 1)
        return;
    static const char* const kUrls[] = {"http://a.b.c/movie.swf", "https://a.b.c/movie.swf", "file:///movie.swf",
                                        "app:/movie.swf"};
    const uint8_t choice = data[0];
    UrlResolution movie;
    if (!movie.set(kUrls[choice & 3]))
        return;
    SecurityContext* context = player.securityContexts().getContext(
        player.gc(), movie, (choice & 4) != 0 ? 6 : 10, true, SecurityContextTable::kDefaultHint, nullptr);
    ScriptObject* receiver = player.newScriptObject(0);
    receiver->setSecurityContext(context);
    if ((choice & 8) != 0) {
        ScriptAtom function, prototype;
        player.makeNativeClass(&allowEverything, 0, &function, &prototype);
        receiver->setMemberByName((choice & 16) != 0 ? "allowDomain" : "allowInsecureDomain", function, 0);
    }
    receiveLocalConnectionMessage(&player, receiver, data + 1, size - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playerfuzz::runOnPlayer(data, size, receive);
    return 0;
}
