// The small conversions the dispatch files share: a string or object as a
// script value (null when absent), and joining two strings.
#pragma once

#include "player/script/PlayerAvmCore.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/values/TaggedValue.h"

namespace PlayerScript {

inline Nerith::TaggedValue valueOf(Nerith::String* string) {
    return string != nullptr ? Nerith::stringValue(string) : Nerith::kNullObjectValue;
}

inline Nerith::TaggedValue valueOf(Nerith::ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

inline Nerith::String* concat(PlayerAvmCore* core, Nerith::String* left, Nerith::String* right) {
    return Nerith::String::concatStrings(core->sharedStrings(), left, right);
}

}  // namespace PlayerScript
