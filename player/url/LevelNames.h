// Level names: "_level" or "_zarvo" followed by a level number.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"

class CorePlayer;

// The level number of the name, or -1 when it is none. Unless
// `noValidation`, the number is an optional "-" and digits with at most one
// "." (the part before it counts), ended by the text's end or one final "/".
// The prefix matches case-sensitively when the player's version-governing
// movie is case-sensitive, else ignoring ASCII case. A number beyond the
// int32 range answers -1.
int32_t levelNumberOfText16(const char16_t* text, bool noValidation, CorePlayer* player);
// The same for 8-bit text (each byte one unit); -1 for null. Lenient
// (noValidation) reads the number at the start of the rest and ignores
// what follows it.
int32_t parseLevelNumber(const char* text, bool lenient, CorePlayer* player);
inline int32_t levelNumberOfCString(const char* text, CorePlayer* player) {
    return parseLevelNumber(text, false, player);
}
// The same for the text of a legacy string value; -1 for any other value.
int32_t levelNumberOfAtom(ScriptAtom value, bool noValidation, CorePlayer* player);
