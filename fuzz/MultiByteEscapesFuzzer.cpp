// libFuzzer target for escapeMultiByte and unescapeMultiByte as content
// code calls them. The first byte picks the settings: bit 0 turns the
// system code page on, bit 1 makes the running content version 10 (a whole
// text is converted) instead of 9 (each escaped run is); the rest is the
// text (UTF-8, cut anywhere). Both functions run on the text, and the
// escape of the text is unescaped again, which without the code page must
// give the text back (when UTF-8 can carry it). Neither function raises: a script error is a
// finding, as are a crash, a sanitizer report and a hang. One player
// serves every input (SharedScriptPlayer.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

using PlayerScript::PlayerToplevel;

scriptfuzz::SharedScriptPlayer* g_escapesShared = nullptr;

Nerith::String* callEscapeFunction(PlayerToplevel* toplevel, const char* name, Nerith::String* text) {
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue function =
        toplevel->getDefinitionByNameInDomain(toplevel->playerDomainEnv(), core->internStringUTF8(name));
    Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue, Nerith::stringValue(text)};
    return core->valueToString(toplevel->callValue(function, 1, argv));
}

void runEscapes(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    PlayerToplevel* toplevel = shared.toplevel;
    PlayerScript::PlayerAvmCore* core = shared.core;
    const bool codePage = (data[0] & 1) != 0;
    shared.content->setSwfVersion((data[0] & 2) != 0 ? 10 : 9);
    shared.player->setUseCodePage(codePage);
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        core, shared.content->domainEnv(), 14, shared.content, shared.content->securityContext());
    Nerith::CallFrameScope scope(core, context);
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::String* text =
                core->newStringUTF8(reinterpret_cast<const char*>(data + 1), int32_t(size - 1));
            Nerith::String* escaped = callEscapeFunction(toplevel, "zarvo.utils::escapeMultiByte", text);
            callEscapeFunction(toplevel, "zarvo.utils::unescapeMultiByte", text);
            Nerith::String* back = callEscapeFunction(toplevel, "zarvo.utils::unescapeMultiByte", escaped);
            // The escapes work on the text's UTF-8: a text that UTF-8 cannot
            // carry (a lone surrogate from broken input) comes back as its
            // UTF-8 reading.
            const Nerith::UTF8Text utf8(text);
            const bool carried = core->newStringUTF8(utf8.c_str(), utf8.length())->equals(text);
            if (!codePage && carried && !back->equals(text))
                std::abort();
        },
        [&](Nerith::Exception*) { std::abort(); });
    shared.player->setUseCodePage(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_escapesShared = &scriptfuzz::openSharedScriptPlayer();
    scriptfuzz::openApplicationContent(*g_escapesShared);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 16) || g_escapesShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_escapesShared,
                                        [&](scriptfuzz::SharedScriptPlayer& shared) { runEscapes(shared, data, size); });
    return 0;
}
