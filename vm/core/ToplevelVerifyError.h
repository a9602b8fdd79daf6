// The one raiser of VerifyErrors found while reading and checking blocks
// (the parser, the pool, the type builders): through the toplevel's
// VerifyError thrower when the caller has a toplevel, else the bare id,
// which is what the parser's own checks throw before any environment
// exists.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/abc/PoolErrors.h"

namespace Nerith {

class AvmCore;
class String;
class Toplevel;

[[noreturn]] void raiseBlockVerifyError(AvmCore* core, Toplevel* toplevel, int32_t id,
                                        std::initializer_list<PoolErrorArg> args = {});

// A message argument printed as the message table expects it.
String* poolErrorArgumentText(AvmCore* core, const PoolErrorArg& arg);

}  // namespace Nerith
