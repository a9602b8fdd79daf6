// Names compare by identity (case-sensitive) or by their case-folded twins
// (case-insensitive); both hash by the twin's address, so one table serves
// both rules.
#pragma once

#include "player/util/StringRep16.h"

// The interned lower-case form of a name record (the record itself when it
// has none yet).
inline StringRep16* nameTwinOf(StringRep16* name) {
    StringRep16* twin = name->folded();
    return twin != nullptr ? twin : name;
}

inline bool sameName(StringRep16* a, StringRep16* b, bool caseSensitive) {
    return a == b || (!caseSensitive && a != nullptr && b != nullptr && nameTwinOf(a) == nameTwinOf(b));
}
