// Text between script values and the natives of the text classes: 8-bit
// text of an argument, UTF-8 and UTF-16 texts as script strings, numbers
// rounded the way the text classes store them.
#pragma once

#include <cstdint>
#include <string>

#include "legacy/ScriptAtom.h"

class CorePlayer;
struct NativeCallInfo;

// The value's 8-bit text for the content's version ("" when it has none).
std::string eightBitText(const NativeCallInfo* call, ScriptAtom value);
// The value's UTF-16 units.
std::u16string unitsOfValue(CorePlayer* player, ScriptAtom value);
// A string value of UTF-8 text.
ScriptAtom utf8Value(CorePlayer* player, const std::string& text);
// A string value of the units, made for the content's version.
ScriptAtom unitsValue(const NativeCallInfo* call, const std::u16string& units);
// A string value of a constant name, made for the content's version.
ScriptAtom nameValue(const NativeCallInfo* call, const char* name);
// The number rounded half to even, held to the int32 range (NaN is 0).
int32_t roundHalfEven(double value);
// The number's integer part, held to the int32 range (NaN is 0).
int32_t roundTowardZeroInt(double value);
