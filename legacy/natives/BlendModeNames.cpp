#include "legacy/natives/BlendModeNames.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "legacy/ScriptAtom.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

// Indexed by mode number; 15 has no name.
const char* const kBlendModeNames[] = {"opaque",  "normal", "layer",      "multiply", "screen",
                                       "lighten", "darken", "difference", "add",      "subtract",
                                       "invert",  "alpha",  "erase",      "overlay",  "hardlight"};
constexpr int32_t kHighestBlendMode = 15;

}  // namespace

const char* blendModeName(int32_t code) {
    return code >= 0 && code < int32_t(std::size(kBlendModeNames)) ? kBlendModeNames[code] : nullptr;
}

bool blendModeFromValue(CorePlayer* player, ScriptAtom value, uint8_t& code) {
    if (value.isNull() || value.isUndefined()) {
        code = 1;
        return true;
    }
    if (value.isNumber()) {
        const double number = std::trunc(player->atomToNumber(value, 0));
        if (!(number >= 1 && number <= kHighestBlendMode))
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
            code = uint8_t(index);
            found = true;
        }
    }
    TXgc::systemFree(text);
    return found;
}
