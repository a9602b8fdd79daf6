// The argument checks that AdNet and AdNetAdType share: assert raises an
// Error with the reason, assertArgs an ArgumentError when the value is none
// of the options (compared as strings, in the array's order).
#pragma once

#include "vm/exec/CompiledBody.h"

namespace AdNetExtension::checks {

bool assertThat(Nerith::CompiledFrame& frame, bool condition, Nerith::String* reason);
bool assertArgs(Nerith::CompiledFrame& frame, Nerith::String* value, Nerith::ScriptInstance* options,
                Nerith::String* reason);
bool oneOf(Nerith::CompiledFrame& frame, Nerith::String* value, Nerith::ScriptInstance* options);
// "'" + value + "'" + rest, as script concatenates (null gives "null").
Nerith::String* quoted(Nerith::CompiledFrame& frame, Nerith::String* value, const char* rest);

}  // namespace AdNetExtension::checks
