// libFuzzer target for the requests a scripting container sends in to
// ExternalInterface callbacks: the input (after its first byte) is the XML
// request text, parsed by the XML class and read back into the arguments,
// the callback called with them and its result written as XML or
// JavaScript. The first byte chooses the callback (bit 0: Math.max, else
// JSON.stringify, which walks whatever values the request makes) and
// marshallExceptions (bit 1). A script error is the expected end of a bad
// request; anything else (a crash, a sanitizer report, an abort, a hang) is
// a finding. One player with its script core and a container serves every
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "extensions/ExternalInterfaceHost.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace {

using PlayerScript::PlayerToplevel;
namespace Abc = PlayerScript::PlayerLibraryAbc;

// A container that answers nothing: requests only come in.
class SilentContainer final : public ExternalInterfaceContainer {
public:
    std::optional<std::string> evaluate(const std::string&) override { return std::nullopt; }
    std::optional<std::string> callOut(const std::string&) override { return std::nullopt; }
};

scriptfuzz::SharedScriptPlayer* g_requestShared = nullptr;
SilentContainer g_container;

template <class Work>
void asCaller(scriptfuzz::SharedScriptPlayer& shared, Work&& work) {
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        shared.core, shared.content->domainEnv(), 14, shared.content, shared.content->securityContext());
    Nerith::CallFrameScope scope(shared.core, context);
    work();
}

// ExternalInterface.addCallback(name, owner[member]).
void addCallback(PlayerToplevel* toplevel, const char* name, Nerith::TaggedValue owner, const char* member) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ClassClosure* cls = toplevel->playerClass(Abc::ExternalInterface::kClassId);
    Nerith::TaggedValue argv[2] = {Nerith::stringValue(core->internCString(name)),
                                   toplevel->getPublicProperty(owner, core->internCString(member))};
    Nerith::callPublicMethod(toplevel, cls->toValue(), "addCallback", 2, argv);
}

void registerCallbacks(scriptfuzz::SharedScriptPlayer& shared) {
    PlayerToplevel* toplevel = shared.toplevel;
    shared.player->externalInterfaceHost()->setContainer(&g_container);
    asCaller(shared, [&] {
        Nerith::tryCatch(
            shared.core, Nerith::TryFrame::kCatchAll,
            [&] {
                addCallback(toplevel, "max", toplevel->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue(), "max");
                addCallback(toplevel, "stringify", toplevel->builtinClass(Nerith::kBuiltinClassJSON)->toValue(),
                            "stringify");
            },
            [&](Nerith::Exception*) { std::abort(); });
    });
}

void sendRequest(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    PlayerToplevel* toplevel = shared.toplevel;
    Nerith::AvmCore* core = shared.core;
    const std::string request(reinterpret_cast<const char*>(data + 1), size - 1);
    asCaller(shared, [&] {
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                Nerith::ClassClosure* cls = toplevel->playerClass(Abc::ExternalInterface::kClassId);
                toplevel->setPublicProperty(cls->toValue(), core->internCString("marshallExceptions"),
                                            (data[0] & 2) != 0 ? Nerith::kTrueValue : Nerith::kFalseValue);
                shared.player->externalInterfaceHost()->callIn((data[0] & 1) != 0 ? "max" : "stringify",
                                                               request.c_str(), Nerith::kNullObjectValue);
            },
            [&](Nerith::Exception*) {});
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_requestShared = &scriptfuzz::openSharedScriptPlayer();
    scriptfuzz::openApplicationContent(*g_requestShared);
    if (g_requestShared->toplevel != nullptr)
        scriptfuzz::runOnSharedScriptPlayer(*g_requestShared, &registerCallbacks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 16) || g_requestShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_requestShared,
                                        [&](scriptfuzz::SharedScriptPlayer& shared) { sendRequest(shared, data, size); });
    return 0;
}
