// One headless player with its script core and a toplevel, shared by every
// input of a fuzz target (making a core loads both class libraries, which
// would dwarf the work on one input). Made before libFuzzer counts
// allocations and closed at exit, so that what the player keeps between
// inputs is never taken for a leak.
#pragma once

#include "HeapLeakRoots.h"
#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"

class CTPlayer;
class ScriptPlayer;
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
    // The content whose code the inputs run as, when a target has one
    // (openApplicationContent).
    ScriptPlayer* content = nullptr;
    // Keep the toplevel and the content alive between inputs: a toplevel
    // holds its contents only weakly.
    TXgc::GCRoot* toplevelRoot = nullptr;
    TXgc::GCRoot* contentRoot = nullptr;
    // For a target whose every input leaves memory its objects' finalizers
    // return (fuzzheap::endInput).
    bool collectRepeatedRuns = false;
};

// Makes the page heap and the shared player (once, from
// LLVMFuzzerInitialize); it is closed at exit.
SharedScriptPlayer& openSharedScriptPlayer();
// Makes shared.content a content of the application's security context
// and shared.toplevel the toplevel its code runs in (left null when making
// it fails).
void openApplicationContent(SharedScriptPlayer& shared);
// What follows an input on the shared player (fuzzheap::endInput).
void afterInput();

// work(shared) inside a heap entry frame and the collector's entry guard,
// as one input (fuzzheap::startInput, then afterInput).
template <class Work>
void runOnSharedScriptPlayer(SharedScriptPlayer& shared, Work&& work) {
    fuzzheap::startInput();
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(shared.gc, false);
        work(shared);
    });
    afterInput();
}

}  // namespace scriptfuzz
