// libFuzzer target: bytes handed to Loader.loadBytes by application content.
// They are sniffed (SWF, JPEG, PNG, GIF, JPEG XR, KXT or unknown), an image
// is wrapped as a SWF and its first frame placed, and the Loader's events
// and content follow. A script error is the expected end of refused bytes
// (a SWF into a child domain, an empty array); anything else (a crash, a
// sanitizer report, an abort, a hang) is a finding. One player serves every
// input (SharedScriptPlayer.h).
//
// Some 50 inputs a second: every loaded image keeps its pixels until a
// collection of both class libraries finalizes it, half of the run, and a fifth
// goes to leak checks after inputs whose loaded content stays past the
// collection.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace {

scriptfuzz::SharedScriptPlayer* g_loaderBytesShared = nullptr;
PlayerScript::PlayerToplevel* g_toplevel = nullptr;

void loadBytes(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    PlayerScript::PlayerAvmCore* core = shared.core;
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        core, shared.content->domainEnv(), 14, shared.content, shared.content->securityContext());
    Nerith::CallFrameScope scope(core, context);
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::ClassClosure* loaderClass =
                g_toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Loader::kClassId);
            Nerith::ScriptInstance* loader = loaderClass->constructNoArguments();
            auto* bytes = static_cast<Nerith::ByteArrayObject*>(
                g_toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
            bytes->store().setLength(uint32_t(size));
            if (size != 0)
                std::memcpy(bytes->store().writableBytes(), data, size);
            const Nerith::TaggedValue method =
                g_toplevel->getPublicProperty(loader->toValue(), core->internCString("loadBytes"));
            Nerith::TaggedValue argv[] = {loader->toValue(), bytes->toValue()};
            g_toplevel->callValue(method, 1, argv);
            g_toplevel->getPublicProperty(loader->toValue(), core->internCString("content"));
        },
        [&](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_loaderBytesShared = &scriptfuzz::openSharedScriptPlayer();
    // The bitmaps each input loads own their pixels outside the collected
    // heap, until their finalizers run.
    g_loaderBytesShared->collectRepeatedRuns = true;
    scriptfuzz::openApplicationContent(*g_loaderBytesShared);
    g_toplevel = g_loaderBytesShared->toplevel;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || g_toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_loaderBytesShared,
                                        [&](scriptfuzz::SharedScriptPlayer& shared) { loadBytes(shared, data, size); });
    return 0;
}
