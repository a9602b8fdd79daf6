// One headless player with its script core and a toplevel, shared by every
// input of a fuzz target (making a core loads both class libraries, which
// would dwarf the work on one input). Made before libFuzzer counts
// allocations and closed at exit, so that what the player keeps between
// inputs is never taken for a leak.
#pragma once

#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"

class CTPlayer;
namespace PlayerScript {
class PlayerAvmCore;
class PlayerToplevel;
}  // namespace PlayerScript
namespace TXgc {
class GC;
class GCRoot;
}  // namespace TXgc

namespace scriptfuzz {

struct SharedScriptPlayer {
    CTGlobals globals;
    TXgc::GC* gc = nullptr;
    CTPlayer* player = nullptr;
    PlayerScript::PlayerAvmCore* core = nullptr;
    PlayerScript::PlayerToplevel* toplevel = nullptr;
    // Keeps the toplevel alive between inputs.
    TXgc::GCRoot* toplevelRoot = nullptr;
};

// Makes the page heap and the shared player (once, from
// LLVMFuzzerInitialize); it is closed at exit.
SharedScriptPlayer& openSharedScriptPlayer();
// Shows the heap's new regions to the leak checker after an input.
void afterInput();

// work(shared) inside a heap entry frame and the collector's entry guard.
template <class Work>
void runOnSharedScriptPlayer(SharedScriptPlayer& shared, Work&& work) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(shared.gc, false);
        work(shared);
    });
    afterInput();
}

}  // namespace scriptfuzz
