// The sandbox bridge's copies: values that cross from the script world of
// one sandbox (its toplevel) to another's are written with AMF3 in the
// source world and read back in the destination's, so no object is shared;
// functions cross as proxies that the destination's Security makes, and
// errors and regular expressions as new objects of the destination's own
// classes with the same enumerable properties.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class Toplevel;
}  // namespace Nerith

namespace PlayerScript::SandboxBridge {

// A new Array of `destination` holding copies of the elements of `values`
// (an Array of `source`), at the same indexes.
Nerith::ArrayObject* duplicate(Nerith::Toplevel* source, Nerith::Toplevel* destination,
                               Nerith::ArrayObject* values);
// The copy of one value.
Nerith::TaggedValue duplicateValue(Nerith::Toplevel* source, Nerith::Toplevel* destination,
                                   Nerith::TaggedValue value);
// A proxy of `function` (of `source`) that `destination` calls: it calls
// the function on `receiver` (null: none) across the bridge. Null when the
// proxy cannot be made.
Nerith::TaggedValue proxyFunction(Nerith::Toplevel* source, Nerith::Toplevel* destination,
                                  Nerith::TaggedValue function, Nerith::TaggedValue receiver);
// How the bridge's script code names a toplevel: an object of it.
Nerith::TaggedValue toplevelValue(Nerith::Toplevel* toplevel);

}  // namespace PlayerScript::SandboxBridge
