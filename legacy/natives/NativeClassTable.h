// NativeClassTable: the legacy native classes by class id. Each entry pairs
// a class id with the one dispatcher that serves every method of that class;
// CorePlayer::makeNativeFunction (class id, method index) finds the entry
// and makes a function object that carries the dispatcher and, as its native
// data, the method index. The player caches the position of each id it has
// looked up (absent ids too), so a class is scanned for once.
//
// HOW A CLASS'S DISPATCHER IS ADDED
//   1. Write the dispatcher in a natives file of its own in this folder
//      (legacy/natives/<Class>Natives.cpp, with its header for whatever else
//      it shares). Its name is already declared in NativeDispatchers.h, so
//      no include has to be added to the table; a class not declared there
//      yet gets its declaration appended at the end of that header.
//      It follows the conventions of NativeConventions.h: the signature
//      `void dispatch(NativeCallInfo* call)`, switch on call->methodIndex,
//      arguments from call->argument(i) / call->argc, the answer written to
//      call->result (undefined on entry), the this object through
//      thisObject(call), version tests through contentVersion(call).
//   2. In NativeClassTable.cpp change that class id's one line from
//      `notBuilt<ID>` to the dispatcher, e.g.
//          {106, &NumberNatives::dispatch},
//      Every entry has a comment line of its own above it, so edits of two
//      neighbouring entries on different branches merge without conflict.
//   3. Test it through the player, in a test file of its own in
//      tests/legacy/natives/ (binary legacy_natives_tests):
//      NativeTestSupport.h's withNatives (a player with a root movie of a
//      SWF version and a running security context, so the global object
//      exists) and callNative (id, index, this, {arguments}), which makes
//      the function with CorePlayer::makeNativeFunction and calls it with
//      CorePlayer::callFunction (arguments pushed on legacy stack 0, last
//      first).
//
// An entry whose class is not built keeps the stand-in notBuilt<ID>: called,
// it prints "not built yet: legacy native class ID" once per class and
// process, and leaves the result undefined.
#pragma once

#include <cstddef>
#include <cstdint>

struct NativeCallInfo;
using NativeFunction = void (*)(NativeCallInfo* call);

struct NativeClassEntry {
    int32_t classId;
    NativeFunction dispatcher;
};

// The entries in the order they are searched.
const NativeClassEntry* nativeClassEntries();
size_t nativeClassCount();

// The stand-in dispatcher of a class that is not built yet.
void reportNativeClassNotBuilt(int32_t classId);
template <int32_t ClassId>
void notBuilt(NativeCallInfo*) {
    reportNativeClassNotBuilt(ClassId);
}
