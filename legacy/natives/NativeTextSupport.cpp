#include "legacy/natives/NativeTextSupport.h"

#include <cmath>

#include "legacy/natives/NativeConventions.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

// UTF-8 is the 8-bit text of SWF 6 and later.
constexpr int kUtf8Version = 6;

}  // namespace

std::string eightBitText(const NativeCallInfo* call, ScriptAtom value) {
    char* text = call->player->atomToCString(value);
    if (text == nullptr)
        return std::string();
    std::string copy(text);
    TXgc::systemFree(text);
    return copy;
}

std::u16string unitsOfValue(CorePlayer* player, ScriptAtom value) {
    StringRep16* record = player->atomToStringRep(value);
    if (record == nullptr || record->isEmpty())
        return std::u16string();
    const int32_t length = record->length();
    return std::u16string(record->getUTF16(), size_t(length));
}

ScriptAtom utf8Value(CorePlayer* player, const std::string& text) {
    ScriptAtom value;
    value.setCString(player, text.c_str(), kUtf8Version);
    return value;
}

ScriptAtom unitsValue(const NativeCallInfo* call, const std::u16string& units) {
    return ScriptAtom::ofString(StringRep16::fromUTF16N(call->player->stringRecords(), units.c_str(),
                                                        int32_t(units.size()), contentVersion(call)));
}

ScriptAtom nameValue(const NativeCallInfo* call, const char* name) {
    ScriptAtom value;
    value.setCString(call->player, name, contentVersion(call));
    return value;
}

int32_t roundHalfEven(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded <= double(INT32_MIN))
        return INT32_MIN;
    if (rounded >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(rounded);
}

int32_t roundTowardZeroInt(double value) {
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= double(INT32_MIN))
        return INT32_MIN;
    if (truncated >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(truncated);
}
