// Simple case mapping of single UTF-16 code units: one unit in, one unit out,
// the same for every locale. Script strings are compared, hashed and
// case-mapped by code unit, so these two functions are the whole of case
// conversion in the VM (String::toUpperCase, String::toLowerCase and the
// case-blind text matches).
#pragma once

namespace Nerith {

// The unit's simple uppercase mapping, or the unit itself when it has none.
char16_t unicodeToUpper(char16_t unit);
// The unit's simple lowercase mapping, or the unit itself when it has none.
char16_t unicodeToLower(char16_t unit);

}  // namespace Nerith
