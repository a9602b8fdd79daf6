// What the definitions of the test extension block's functions return and
// record, so that a test can tell that a call through the glue's tables
// reached them.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace TestBlocks::ExtensionDefinitions {

// The value each compiled function returns: distinct integer values.
inline constexpr Nerith::TaggedValue kConstructorResult = (1u << 3) | Nerith::kTagInteger;
inline constexpr Nerith::TaggedValue kClassInitializerResult = (2u << 3) | Nerith::kTagInteger;
inline constexpr Nerith::TaggedValue kScriptInitializerResult = (3u << 3) | Nerith::kTagInteger;

}  // namespace TestBlocks::ExtensionDefinitions
