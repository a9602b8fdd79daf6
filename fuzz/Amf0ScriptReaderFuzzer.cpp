// libFuzzer target for the AMF0 form of script values and the data
// sections of script shared objects. The first byte picks the road: even,
// the rest is read as one AMF0 value (what reads is written again, and the
// bytes written must read back); odd, the rest is read as the file of a
// SharedObject instance's object named "score". A script error is the
// expected end of a bad input; anything else (a crash, a sanitizer report,
// an abort, a hang) is a finding. Unlike the other player targets, one
// player serves every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "HeapLeakRoots.h"
#include "PlayerFuzzEnvironment.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCRoot.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "PlayerLibraryConstants.h"
#include "legacy/ScriptObject.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/script/BoundSharedObject.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"

namespace {

using PlayerScript::PlayerToplevel;

Nerith::TaggedValue readOne(PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    TagRecordWriter buffer(data, size);
    PlayerScript::Amf0ScriptReader reader(toplevel, buffer, size);
    uint8_t marker = 0;
    return reader.readAmf0TaggedValue(marker);
}

void readValue(PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    const Nerith::TaggedValue value = readOne(toplevel, data, size);
    TagRecordWriter written;
    PlayerScript::Amf0ScriptWriter writer(toplevel, written, false);
    writer.writeAmf0ScriptValue(value);
    readOne(toplevel, written.data(), written.position());
}

void readFile(CorePlayer& player, PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    namespace Abc = PlayerScript::PlayerLibraryAbc;
    auto* instance = static_cast<PlayerScript::SharedObjectObject*>(
        toplevel->playerClass(Abc::SharedObject::kClassId)->constructNoArguments());
    ScriptObject* legacy = player.newScriptObject(0);
    instance->bind(legacy);
    auto* object = new PlayerScript::BoundSharedObject(&player, legacy, instance);
    object->name.assign("score");
    object->flags = PlayerSharedObject::kLocalOnly;
    object->resetData(false);
    readSharedObjectImage(*object, data, size);
    delete object;
}

// One player, script core and toplevel serve every input (making the core
// loads both class libraries, which would dwarf the reading); a root keeps
// the toplevel alive between inputs.
struct SharedPlayer {
    CTGlobals globals;
    TXgc::GC* gc = nullptr;
    CTPlayer* player = nullptr;
    PlayerScript::PlayerAvmCore* core = nullptr;
    PlayerToplevel* toplevel = nullptr;
    TXgc::GCRoot* toplevelRoot = nullptr;
};

SharedPlayer* g_shared = nullptr;

// Made before libFuzzer counts allocations, closed at exit, so that what
// the player keeps between inputs is never taken for a leak.
void openSharedPlayer() {
    g_shared = new SharedPlayer();
    TXgc::runInHeapEntryFrame([&] {
        g_shared->gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(g_shared->gc, false);
        g_shared->player = new CTPlayer(&g_shared->globals, g_shared->gc);
        g_shared->core = PlayerScript::PlayerAvmCore::create(g_shared->player, false);
        g_shared->toplevelRoot = new TXgc::GCRoot(g_shared->gc, &g_shared->toplevel, sizeof(g_shared->toplevel));
        Nerith::tryCatch(
            g_shared->core, Nerith::TryFrame::kCatchAll,
            [&] { g_shared->toplevel = PlayerToplevel::create(g_shared->core); }, [&](Nerith::Exception*) {});
    });
    fuzzheap::showHeapToLeakChecker();
}

void closeSharedPlayer() {
    TXgc::runInHeapEntryFrame([&] {
        {
            TXgc::GCEntryGuard guard(g_shared->gc, false);
            delete g_shared->toplevelRoot;
            g_shared->player->closeGuarded();
        }
        delete g_shared->gc;
    });
    delete g_shared;
    g_shared = nullptr;
}

void readInput(CorePlayer& player, PlayerScript::PlayerAvmCore* core, PlayerToplevel* toplevel, const uint8_t* data,
               int32_t size) {
    if (size < 1)
        return;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            if ((data[0] & 1) == 0)
                readValue(toplevel, data + 1, size - 1);
            else
                readFile(player, toplevel, data + 1, size - 1);
        },
        [&](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    openSharedPlayer();
    std::atexit(closeSharedPlayer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(g_shared->gc, false);
        readInput(*g_shared->player, g_shared->core, g_shared->toplevel, data, int32_t(size));
    });
    fuzzheap::showHeapToLeakChecker();
    return 0;
}
