// Flushing a local shared object of 1,000 properties (building its AMF0 file
// image, writing a temporary file, syncing it, renaming it over the stored
// file and syncing the folder) beside writing the same bytes with a plain
// write, fsync and rename; and the same flush of a script SharedObject
// (AMF3 data, one property changed before each flush, which its snapshot
// notices). Both write into a folder under $TMPDIR (else
// /tmp); the ratio of the two times is what the flush adds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/files/ios/PosixFileManager.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"

namespace {

constexpr int kProperties = 1000;

// A player with one shared object of 1,000 properties, stored under a
// temporary root.
struct FlushScene {
    FlushScene() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/so-flush-bench-XXXXXX";
        root = mkdtemp(pattern.data());
        TXgc::GCHeap::initEntryLock();
        TXgc::GCHeap::init(TXgc::PageHeapSettings());
        files = new PosixFileManager(root.c_str());
        TXgc::runInHeapEntryFrame([this] {
            gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
            TXgc::GCEntryGuard guard(gc, false);
            player = new CTPlayer(&globals, gc);
            SharedObjectList& list = *player->sharedObjects();
            list.setFileManagers(files, files);
            list.setApplicationId("bench");
            SecurityContext* context = player->securityContexts().getApplicationContext(gc);
            context->setUrl("app:/Game.swf");
            player->setCurrentSecurityContext(context);
            makeObject();
            makeScriptObject();
        });
    }

    void makeScriptObject() {
        namespace Abc = PlayerScript::PlayerLibraryAbc;
        core = PlayerScript::PlayerAvmCore::create(player, false);
        toplevel = PlayerScript::PlayerToplevel::create(core);
        auto* cls =
            static_cast<PlayerScript::SharedObjectClass*>(toplevel->playerClass(Abc::SharedObject::kClassId));
        scriptObject = static_cast<PlayerScript::SharedObjectObject*>(
            cls->getLocal(core->internCString("scriptscore"), nullptr, false));
        const Nerith::TaggedValue data = scriptObject->get_data();
        for (int i = 0; i < kProperties; i++) {
            std::string name = "property" + std::to_string(i);
            const Nerith::TaggedValue value =
                i % 2 == 0
                    ? core->doubleToValue(i * 1.25)
                    : Nerith::stringValue(core->newStringUTF8(("text value " + std::to_string(i)).c_str()));
            toplevel->setPublicProperty(data, core->internStringUTF8(name.c_str()), value);
        }
        scriptEngineObject = scriptObject->engineObject();
    }

    void makeObject() {
        ScriptObject* legacy = player->newScriptObject(0);
        player->legacyGlobal(0).objectValue()->pushElement(ScriptAtom::ofObject(legacy), 0);
        ScriptAtom arguments[2] = {ScriptAtom::ofObject(legacy), ScriptAtom::undefined()};
        arguments[1].setCString(player, "score", player->getContentVersion());
        ScriptAtom result;
        sharedObjectNative(player, kSharedObjectCreateLocalLegacy, ScriptAtom::undefined(), 2, arguments,
                           &result);
        object = static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData());
        ScriptObject* data = object->dataObject();
        for (int i = 0; i < kProperties; i++) {
            std::string name = "property" + std::to_string(i);
            ScriptAtom value;
            if (i % 2 == 0)
                value.setDouble(player, i * 1.25);
            else
                value.setCString(player, ("text value " + std::to_string(i)).c_str(),
                                 player->getContentVersion());
            data->setMember(player->cStringToStringAtom(name.c_str(), player->getContentVersion()), value, 0);
        }
        Amf0Serializer serializer(player, false);
        bool empty = false;
        const int32_t length = writeSharedObjectFile(*object, serializer, &empty);
        image.assign(serializer.buffer().data(), serializer.buffer().data() + length);
    }

    std::string root;
    CTGlobals globals;
    TXgc::GC* gc = nullptr;
    CTPlayer* player = nullptr;
    PosixFileManager* files = nullptr;
    PlayerSharedObject* object = nullptr;
    std::vector<uint8_t> image;
    PlayerScript::PlayerAvmCore* core = nullptr;
    PlayerScript::PlayerToplevel* toplevel = nullptr;
    PlayerScript::SharedObjectObject* scriptObject = nullptr;
    PlayerSharedObject* scriptEngineObject = nullptr;
};

// The scene's player is never destroyed (process-wide objects are leaked);
// its folder is removed when the program ends.
struct RemovedAtExit {
    ~RemovedAtExit() { std::filesystem::remove_all(folder); }
    std::string folder;
};

FlushScene& scene() {
    static FlushScene* shared = new FlushScene();
    static const RemovedAtExit removal{shared->root};
    return *shared;
}

void BM_FlushSharedObject(benchmark::State& state) {
    FlushScene& flush = scene();
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(flush.gc, false);
        for (auto _ : state) {
            flush.object->modified = 1;
            if (!flush.object->flush(0, false))
                state.SkipWithError("flush failed");
        }
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flush.image.size()));
}
BENCHMARK(BM_FlushSharedObject)->Unit(benchmark::kMicrosecond);

void BM_FlushScriptSharedObject(benchmark::State& state) {
    FlushScene& flush = scene();
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(flush.gc, false);
        Nerith::String* name = flush.core->internCString("property0");
        int32_t step = 0;
        for (auto _ : state) {
            flush.toplevel->setPublicProperty(flush.scriptObject->get_data(), name,
                                              Nerith::integerValue(step++));
            if (!flush.scriptEngineObject->flush(0, false))
                state.SkipWithError("flush failed");
        }
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flush.image.size()));
}
BENCHMARK(BM_FlushScriptSharedObject)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteFsyncRename(benchmark::State& state) {
    FlushScene& flush = scene();
    const std::string target = flush.root + "/plain.sol";
    const std::string temporary = flush.root + "/plain.sxx";
    for (auto _ : state) {
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (write(descriptor, flush.image.data(), flush.image.size()) != ssize_t(flush.image.size()) ||
            fsync(descriptor) != 0)
            state.SkipWithError("write failed");
        close(descriptor);
        if (rename(temporary.c_str(), target.c_str()) != 0)
            state.SkipWithError("rename failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flush.image.size()));
}
BENCHMARK(BM_PlainWriteFsyncRename)->Unit(benchmark::kMicrosecond);

}  // namespace
