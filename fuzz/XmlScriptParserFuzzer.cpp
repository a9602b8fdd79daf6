// libFuzzer target for zarvo.xml's XMLParser, the cursor that
// XMLDocument.parseXML pulls its tags from. The first byte chooses the
// form (bit 0: the rest as UTF-16 units, else UTF-8) and ignoreWhite
// (bit 1), and bits 2 to 4 a tag count n; one parser reads the text
// through one XMLTag, reading every tag's type, value, empty flag and
// attributes, and after tag n starts over on a second text (the input's
// bytes reversed, as UTF-8) and reads that to its end or an error. A
// script error is the expected end of a bad input; anything else (a crash,
// a sanitizer report, an abort, a hang) is a finding. One player with its
// script core serves every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/xml/XMLScriptClasses.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

constexpr uint8_t kScriptParserUnitsForm = 1;
constexpr uint8_t kScriptParserIgnoreWhite = 2;
// Statuses of getNext: 0 a tag, -1 the end, -2 to -11 the scanner's
// errors.
constexpr int32_t kLowestStatus = -11;

scriptfuzz::SharedScriptPlayer* g_xmlParserShared = nullptr;

Nerith::String* sourceOf(PlayerScript::PlayerAvmCore* core, const uint8_t* data, int32_t size, uint8_t mode) {
    if ((mode & kScriptParserUnitsForm) == 0)
        return core->newStringUTF8(reinterpret_cast<const char*>(data), size);
    std::u16string units;
    for (int32_t i = 0; i + 1 < size; i += 2)
        units += char16_t(data[i] | data[i + 1] << 8);
    return core->newStringUTF16(units.data(), int32_t(units.size()));
}

// Reads tags until the end or an error; with `restartAt` >= 0 the parser
// starts over on `restart` after that many tags.
void pullTags(PlayerScript::XMLParserObject* parser, PlayerScript::XMLTagObject* tag, int restartAt,
              Nerith::String* restart, bool ignoreWhite) {
    int32_t status = 0;
    for (int read = 0; (status = parser->getNext(tag)) == 0; read++) {
        Nerith::String* value = tag->get_value();
        if (value != nullptr && value->length() < 0)
            std::abort();
        tag->get_type();
        tag->get_empty();
        tag->get_attrs();
        if (read == restartAt)
            parser->startParse(restart, ignoreWhite);
    }
    if (status > 0 || status < kLowestStatus)
        std::abort();
}

void readInput(PlayerScript::PlayerAvmCore* core, PlayerScript::PlayerToplevel* toplevel, const uint8_t* data,
               int32_t size) {
    if (size < 1)
        return;
    const uint8_t mode = data[0];
    const bool ignoreWhite = (mode & kScriptParserIgnoreWhite) != 0;
    std::string reversed(reinterpret_cast<const char*>(data + 1), size_t(size - 1));
    reversed.assign(reversed.rbegin(), reversed.rend());
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            auto* parser = static_cast<PlayerScript::XMLParserObject*>(
                toplevel->playerClass(Abc::XMLParser::kClassId)->constructNoArguments());
            auto* tag = static_cast<PlayerScript::XMLTagObject*>(
                toplevel->playerClass(Abc::XMLTag::kClassId)->constructNoArguments());
            parser->startParse(sourceOf(core, data + 1, size - 1, mode), ignoreWhite);
            pullTags(parser, tag, (mode >> 2) & 7,
                     core->newStringUTF8(reversed.data(), int32_t(reversed.size())), ignoreWhite);
        },
        [&](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_xmlParserShared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_xmlParserShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        readInput(shared.core, shared.toplevel, data, int32_t(size));
    });
    return 0;
}
