// The errors every BitmapData and Bitmap native raises, with their ids,
// classes and message arguments in one place. `self` is the object whose
// native raises (its toplevel formats the message).
#pragma once

#include <cstdint>

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript::bitmapdataerrors {

// ArgumentError 2015 "Invalid BitmapData.".
[[noreturn]] void invalidBitmapData(Nerith::ScriptInstance* self);
// TypeError 2007 naming the parameter.
[[noreturn]] void nullParameter(Nerith::ScriptInstance* self, const char* name);
// ArgumentError 2005 naming the parameter and the type it should be.
[[noreturn]] void wrongType(Nerith::ScriptInstance* self, const char* name, const char* type);
// ArgumentError 2008 naming the parameter.
[[noreturn]] void notAcceptedValue(Nerith::ScriptInstance* self, const char* name);
// ArgumentError 2004.
[[noreturn]] void invalidParameter(Nerith::ScriptInstance* self);
// 2006 as RangeError (a short vector, an encoder setting out of range) or
// ArgumentError (an encode rectangle outside the bitmap).
[[noreturn]] void indexOutOfBoundsRange(Nerith::ScriptInstance* self);
[[noreturn]] void indexOutOfBoundsArgument(Nerith::ScriptInstance* self);
// RangeError 2027 naming the parameter and the value.
[[noreturn]] void negativeParameter(Nerith::ScriptInstance* self, const char* name, int32_t value);
// IllegalOperationError 2077: a filter refused applyFilter.
[[noreturn]] void filterRefused(Nerith::ScriptInstance* self);
// ArgumentError 3735: encode into a shared byte array.
[[noreturn]] void sharedByteArray(Nerith::ScriptInstance* self);
// Error 3699: an encoder failed.
[[noreturn]] void operationFailed(Nerith::ScriptInstance* self);

}  // namespace PlayerScript::bitmapdataerrors
