// The script side of a content's tags is not built yet: each entry says so
// and stops the program, so no content runs without its scripts unnoticed.
#include "player/script/ContentScripts.h"

#include <cstdio>
#include <cstdlib>

namespace PlayerScript {

namespace {

[[noreturn]] void notBuilt(const char* what) {
    std::fprintf(stderr, "fatal: %s of content scripts is not built yet\n", what);
    std::abort();
}

}  // namespace

void handleDoABC(PlayerAvmCore*, const uint8_t*, int32_t, ScriptPlayer*, bool) {
    notBuilt("handleDoABC");
}

void runPendingInitializers(PlayerAvmCore*) {
    notBuilt("runPendingInitializers");
}

bool bindSymbolClass(PlayerAvmCore*, ScriptPlayer*, SCharacter*, const char*) {
    notBuilt("bindSymbolClass");
}

void queueForConstruction(PlayerAvmCore*, SObject*) {
    notBuilt("queueForConstruction");
}

void queueFrameScripts(PlayerAvmCore*, ScriptThread*) {
    notBuilt("queueFrameScripts");
}

bool wantsFrameScripts(SObject*) {
    notBuilt("wantsFrameScripts");
}

void executeQueuedActions(PlayerAvmCore*) {
    notBuilt("executeQueuedActions");
}

}  // namespace PlayerScript
