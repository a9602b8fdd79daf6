// libFuzzer target for the response header text that an HTTP server sends:
// the input (as UTF-8 text) goes to an EventDispatcher's
// dispatchHttpStatusEvent as the engine's loaders pass it. A bound Array
// push listens, so the event that arrives can be checked: exactly one, with
// one header for each "\r\n"-separated line that holds a colon, each name
// free of colons and each value free of leading and trailing blanks. A
// crash, a sanitizer report, an abort or a hang is a finding. One player
// serves every input (SharedScriptPlayer.h), its code running as
// application content (listeners need a security context).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

using PlayerScript::PlayerToplevel;
namespace Abc = PlayerScript::PlayerLibraryAbc;

scriptfuzz::SharedScriptPlayer* g_httpStatusShared = nullptr;

// The lines of `text` split at each "\r\n" that hold a ":".
uint32_t linesWithColon(Nerith::String* text) {
    uint32_t count = 0;
    bool colon = false;
    for (int32_t i = 0; i < text->length(); i++) {
        if (text->charAt(i) == u'\r' && i + 1 < text->length() && text->charAt(i + 1) == u'\n') {
            count += colon ? 1 : 0;
            colon = false;
            i++;
        } else if (text->charAt(i) == u':') {
            colon = true;
        }
    }
    return count + (colon ? 1 : 0);
}

// heard.push bound to heard (the builtin-namespace method; the prototype's
// push would run on whatever `this` the dispatch gives).
Nerith::TaggedValue boundPush(PlayerToplevel* toplevel, Nerith::ArrayObject* heard) {
    Nerith::PoolObject* pool = toplevel->core()->builtinPool();
    Nerith::PoolNameTable* names = pool->nameTable() != nullptr ? pool->nameTable() : pool->buildNameTable();
    return toplevel->getProperty(heard->toValue(),
                                 &names->at(Nerith::CoreLibraryAbc::Array::Instance::Name::AS3_push),
                                 heard->dispatchTable());
}

bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

Nerith::String* textOf(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name) {
    const Nerith::TaggedValue value =
        toplevel->getPublicProperty(object, toplevel->core()->internCString(name));
    if (!Nerith::isStringValue(value))
        std::abort();
    return Nerith::stringOf(value);
}

void checkHeaders(PlayerToplevel* toplevel, const uint8_t* data, size_t size) {
    PlayerScript::PlayerAvmCore* core = toplevel->playerCore();
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        core, g_httpStatusShared->content->domainEnv(), 14, g_httpStatusShared->content,
        g_httpStatusShared->content->securityContext());
    Nerith::CallFrameScope scope(core, context);
    Nerith::String* headers = core->newStringUTF8(reinterpret_cast<const char*>(data), int32_t(size));
    auto* dispatcher = static_cast<PlayerScript::EventDispatcherObject*>(
        toplevel->playerClass(Abc::EventDispatcher::kClassId)->constructNoArguments());
    Nerith::ArrayObject* heard = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    Nerith::String* type = core->internCString("httpResponseStatus");
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::TaggedValue argv[] = {dispatcher->toValue(), Nerith::stringValue(type),
                                          boundPush(toplevel, heard)};
            toplevel->callValue(
                toplevel->getPublicProperty(dispatcher->toValue(), core->internCString("addEventListener")),
                2, argv);
        },
        [&](Nerith::Exception*) { std::abort(); });
    PlayerScript::dispatchHttpResponseStatus(dispatcher, 200, false, core->internCString("http://h/"),
                                             headers);
    if (heard->getLength() != 1)
        std::abort();
    const Nerith::TaggedValue event = heard->getIndexedProperty(0);
    const Nerith::TaggedValue list =
        toplevel->getPublicProperty(event, core->internCString("responseHeaders"));
    auto* headerList = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(list));
    if (headerList->getLength() != linesWithColon(headers))
        std::abort();
    for (uint32_t i = 0; i < headerList->getLength(); i++) {
        const Nerith::TaggedValue header = headerList->getIndexedProperty(i);
        Nerith::String* name = textOf(toplevel, header, "name");
        Nerith::String* value = textOf(toplevel, header, "value");
        for (int32_t at = 0; at < name->length(); at++) {
            if (name->charAt(at) == u':')
                std::abort();
        }
        if (value->length() != 0 &&
            (isBlank(value->charAt(0)) || isBlank(value->charAt(value->length() - 1))))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_httpStatusShared = &scriptfuzz::openSharedScriptPlayer();
    scriptfuzz::openApplicationContent(*g_httpStatusShared);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 16) || g_httpStatusShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_httpStatusShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        checkHeaders(shared.toplevel, data, size);
    });
    return 0;
}
