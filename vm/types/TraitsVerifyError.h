// How building a type reports a bad declaration: a VerifyError raised
// through the toplevel, only when the caller passed one (without a toplevel
// the builders take the safest reading and go on).
#pragma once

#include <cstdint>

namespace Nerith {

class Multiname;
class Toplevel;
class Traits;

// Ids raised while building types.
enum TraitsVerifyErrorId : int32_t {
    kIllegalOverrideError = 1053,       // "Illegal override of %1 in %2."
    kIllegalInterfaceSlotError = 1057,  // "%1 can only contain methods."
    kCorruptABCError = 1107,            // "The ABC data is corrupt, attempt to read out of bounds."
};

// `name` and `type` are the message arguments, when the message has them.
[[noreturn]] void raiseTraitsVerifyError(Toplevel* toplevel, int32_t id, const Multiname* name = nullptr,
                                         const Traits* type = nullptr);

}  // namespace Nerith
