// The normal form of a dynamic property's name, tested without a call: the
// test runs for every name of every object literal.
#pragma once

#include "vm/strings/VmString.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

// Whether a string name is its own normal form already (interned, and known
// to be no index), so that normalizePropertyName would answer it unchanged.
inline bool isNormalStringName(TaggedValue name) {
    if (!isStringValue(name))
        return false;
    constexpr uint32_t kNormal = String::kInterned | String::kNotSmallIndex;
    return (stringOf(name)->flags() & kNormal) == kNormal;
}

}  // namespace Nerith
