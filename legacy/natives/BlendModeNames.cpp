#include "legacy/natives/BlendModeNames.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "legacy/ScriptAtom.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

const char* const kBlendModeNames[] = {"normal", "layer",      "multiply", "screen",    "lighten",
                                       "darken", "difference", "add",      "subtract",  "invert",
                                       "alpha",  "erase",      "overlay",  "hardlight", "shader"};

}  // namespace

const char* blendModeName(int32_t code) {
    return code >= 1 && code <= int32_t(std::size(kBlendModeNames)) ? kBlendModeNames[code - 1] : nullptr;
}

bool parseBlendMode(CorePlayer* player, ScriptAtom value, uint8_t& code) {
    if (value.isNumber()) {
        const double number = player->atomToNumber(value, 0);
        if (!(number >= 1 && number <= double(std::size(kBlendModeNames))))
            return false;
        code = uint8_t(number);
        return true;
    }
    if (!value.isString())
        return false;
    char* text = player->atomToCString(value);
    if (text == nullptr)
        return false;
    bool found = false;
    for (size_t index = 0; index < std::size(kBlendModeNames) && !found; index++) {
        if (std::strcmp(text, kBlendModeNames[index]) == 0) {
            code = uint8_t(index + 1);
            found = true;
        }
    }
    TXgc::systemFree(text);
    return found;
}
