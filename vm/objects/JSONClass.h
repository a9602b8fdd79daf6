// JSONClass: the class object of JSON, a class of static natives only. It
// has no instances and keeps the prototype it is given.
//
// Its natives (the text scanner and the serializer) are defined with the
// library's natives (vm/library/data/json/JSONClassNatives.cpp).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class JSONClass final : public ClassClosure {
public:
    explicit JSONClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // JSON.parse's reading step: the value the text describes.
    TaggedValue parseCore(String* text);
    // JSON.stringify's writing step, with the arguments its script side
    // has prepared; null when the value writes no text.
    String* stringifySpecializedToString(TaggedValue value, ScriptInstance* replacerArray,
                                         ScriptInstance* replacerFunction, String* gap);
};
inline const uint32_t JSONClass::kScriptSlotOffset = sizeof(JSONClass);

}  // namespace Nerith
