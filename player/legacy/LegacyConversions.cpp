// The player's conversions of legacy values to primitives and numbers.
#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "legacy/ActionScriptStack.h"
#include "legacy/NumberParsing.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

// The object kind of legacy Date objects, which convert to text first.
constexpr uint8_t kObjectKindDate = 8;
constexpr double kTwoTo32 = 4294967296.0;

// What a conversion that finds no number gives. Running legacy code may
// ask for 0 instead; no legacy code runs yet, so there is no running
// action context and the answer is always NaN.
double defaultNumber() {
    return std::numeric_limits<double>::quiet_NaN();
}

double textToNumber(const char* text) {
    double result = defaultNumber();
    parseLegacyNumber(text, &result);
    return result;
}

}  // namespace

int CorePlayer::toPrimitive(ScriptAtom value, ScriptAtom* out, int hint) {
    if (!value.isObject()) {
        *out = value;
        return 1;
    }
    ScriptObject* object = value.objectValue();
    if (hint == 0)
        hint = object->kind() == kObjectKindDate ? 2 : 0;
    ActionScriptStack& stack = m_legacyStacks[0];
    const uint32_t top = stack.top();
    const ScriptAtom method = cStringToStringAtom(hint == 2 ? "toString" : "valueOf", getContentVersion());
    if (callFunction(object, nullptr, method, 0, false, nullptr, 0, false) != 0)
        processActionQueues(0);
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    *out = result;
    return result.isObject() ? 0 : 1;
}

double CorePlayer::atomToNumber(ScriptAtom value, int mode) {
    const ScriptAtom atom = value.unwrapped();
    switch (atom.kind()) {
        case ScriptAtom::kKindInteger:
        case ScriptAtom::kKindNumber:
            return atom.getNumber();
        case ScriptAtom::kKindBoolean:
            return atom.booleanValue() ? 1 : 0;
        case ScriptAtom::kKindUndefined:
        case ScriptAtom::kKindNull:
            return mode == 0 && !isCaseSensitive() ? 0 : defaultNumber();
        case ScriptAtom::kKindString:
        case ScriptAtom::kKindName: {
            char* text = atom.stringRecord()->toUTF8Copy();
            const double number = text != nullptr ? textToNumber(text) : defaultNumber();
            TXgc::systemFree(text);
            return number;
        }
        case ScriptAtom::kKindObject: {
            ScriptAtom primitive;
            // An object whose conversion gives an object again has no number
            // (converting it again would never end).
            if (!toPrimitive(atom, &primitive, 1))
                return defaultNumber();
            return atomToNumber(primitive, 0);
        }
        default:
            return defaultNumber();
    }
}

int32_t CorePlayer::atomToInt(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    if (atom.kind() == ScriptAtom::kKindInteger)
        return atom.integerValue();
    return int32_t(doubleToUint32(atomToNumber(atom, 0)));
}

uint32_t CorePlayer::doubleToUint32(double value) {
    if (!std::isfinite(value))
        return 0;
    double integral = std::floor(std::fabs(value));
    if (integral > 4294967295.0)
        integral = std::fmod(integral, kTwoTo32);
    if (value < 0 && integral != 0)
        integral = kTwoTo32 - integral;
    return uint32_t(integral);
}

bool CorePlayer::parseBool(const char* text) {
    if (text == nullptr)
        return false;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end != text && *end == '\0')
        return number != 0;
    return strcasecmp(text, "true") == 0 || strcasecmp(text, "yes") == 0;
}
