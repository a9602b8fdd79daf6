// libFuzzer target for URL-encoded queries. The first byte picks the road:
// even, the rest (as UTF-8 text) is decoded by a URLVariables, encoded
// again, and the encoding decoded and encoded once more, which must give
// the same pairs (in the objects' enumeration orders, which may differ);
// odd, the rest goes through the byte rules of the escapes:
// unescaping never lengthens a text, and the escape of any bytes unescapes
// to those bytes. A script error is the expected end of a bad query;
// anything else (a crash, a sanitizer report, an abort, a hang, a broken
// round trip) is a finding. One player serves every input
// (SharedScriptPlayer.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "net/script/UrlEncoding.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

using PlayerScript::PlayerToplevel;

scriptfuzz::SharedScriptPlayer* g_urlVariablesShared = nullptr;

void checkBytes(std::string_view bytes) {
    if (urlencoding::unescapeBytes(bytes).size() > bytes.size())
        std::abort();
    if (urlencoding::unescapeBytes(urlencoding::escapeBytes(bytes)) != bytes)
        std::abort();
}

// The "&"-separated pairs of an encoding, sorted.
std::vector<std::string> pairsOf(Nerith::String* encoding) {
    const Nerith::UTF8Text text(encoding);
    const std::string_view all(text.c_str(), size_t(text.length()));
    std::vector<std::string> pairs;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(all.find('&', start), all.size());
        pairs.emplace_back(all.substr(start, end - start));
        if (end == all.size())
            break;
        start = end + 1;
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

Nerith::String* encodeDecoded(PlayerToplevel* toplevel, Nerith::String* query) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerScript::PlayerLibraryAbc::URLVariables::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue(), Nerith::stringValue(query)};
    const Nerith::TaggedValue variables = cls->construct(1, argv);
    return toplevel->core()->valueToString(variables);
}

void checkQuery(PlayerToplevel* toplevel, const uint8_t* data, size_t size) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::String* query = core->newStringUTF8(reinterpret_cast<const char*>(data), int32_t(size));
    Nerith::String* encoded = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { encoded = encodeDecoded(toplevel, query); },
        [&](Nerith::Exception*) {});
    // A query that decoded once encodes to one that decodes the same way.
    if (encoded == nullptr || encoded->length() == 0)
        return;
    Nerith::String* again = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { again = encodeDecoded(toplevel, encoded); },
        [&](Nerith::Exception*) {});
    if (again == nullptr || pairsOf(again) != pairsOf(encoded))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_urlVariablesShared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20))
        return 0;
    if ((data[0] & 1) != 0) {
        checkBytes(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    scriptfuzz::runOnSharedScriptPlayer(*g_urlVariablesShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        checkQuery(shared.toplevel, data + 1, size - 1);
    });
    return 0;
}
