// The options object script hands to NetStream's play2 and
// preloadEmbeddedData (a NetStreamPlayOptions, or any object) as the legacy
// object the stream engine takes as a command argument: its declared public
// variables (its own class's first, then its bases'), then its dynamic
// properties in enumeration order. Constants, accessors and methods are
// not copied; object values are copied deeply, and an object met again
// (the options inside themselves) is the same legacy object.
#pragma once

#include "vm/values/TaggedValue.h"

class ScriptAtom;

namespace PlayerScript {

class PlayerToplevel;

// Null gives the legacy null, any other value that is no object the
// legacy undefined.
void playOptionsToScriptAtom(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue options);

}  // namespace PlayerScript
