// The legacy "==": same-kind comparisons, null and undefined alike, numbers
// against strings as numbers, booleans as numbers, and objects through
// their primitive values.
#include <cstring>

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString.h"

namespace {

// Kinds that compare with each other directly: a name is a string, a
// double an integer.
ScriptAtom::Kind kindClass(ScriptAtom::Kind kind) {
    if (kind == ScriptAtom::kKindName)
        return ScriptAtom::kKindString;
    if (kind == ScriptAtom::kKindNumber)
        return ScriptAtom::kKindInteger;
    return kind;
}

// Each round turns a boolean into a number or both sides into primitives;
// four rounds cover every chain (an object to a boolean to a number).
constexpr int kMaxRounds = 4;

}  // namespace

bool CorePlayer::sameClip(ScriptAtom a, ScriptAtom b) {
    ScriptThread* first = a.getScriptThread();
    ScriptThread* second = b.getScriptThread();
    if (first == second)
        return true;
    if (first == nullptr || second == nullptr)
        return false;
    ZarvoString firstPath, secondPath;
    getTargetPath(&firstPath, first, '.', 0);
    getTargetPath(&secondPath, second, '.', 0);
    return firstPath.c_str() != nullptr && secondPath.c_str() != nullptr &&
           std::strcmp(firstPath.c_str(), secondPath.c_str()) == 0;
}

bool CorePlayer::looseEquals(ScriptAtom a, ScriptAtom b) {
    for (int round = 0; round < kMaxRounds; round++) {
        a = a.unwrapped();
        b = b.unwrapped();
        if (a == b)
            return true;
        const ScriptAtom::Kind kind = kindClass(a.kind());
        if (kind == kindClass(b.kind())) {
            switch (kind) {
                case ScriptAtom::kKindInteger:
                    return a.getNumber() == b.getNumber();
                case ScriptAtom::kKindUndefined:
                case ScriptAtom::kKindNull:
                    return true;
                case ScriptAtom::kKindMovieClip:
                    return sameClip(a, b);
                case ScriptAtom::kKindString:
                    return StringRep16::compare(a.stringRecord(), b.stringRecord()) == 0;
                case ScriptAtom::kKindObject:
                    return a.objectValue() == b.objectValue();
                case ScriptAtom::kKindBoolean:
                    return a.booleanValue() == b.booleanValue();
                default:
                    return false;
            }
        }
        if ((a.isNull() && b.isUndefined()) || (a.isUndefined() && b.isNull()))
            return true;
        if (a.isNumber() && b.isString())
            return a.getNumber() == atomToNumber(b, 0);
        if (a.isString() && b.isNumber())
            return atomToNumber(a, 0) == b.getNumber();
        if (a.isBoolean()) {
            a.setInt(this, a.booleanValue() ? 1 : 0);
            continue;
        }
        if (b.isBoolean()) {
            b.setInt(this, b.booleanValue() ? 1 : 0);
            continue;
        }
        if (!a.isObject() && !b.isObject())
            return false;
        ScriptAtom first, second;
        toPrimitive(a, &first, 1);
        toPrimitive(b, &second, 1);
        a = first;
        b = second;
    }
    return false;
}
