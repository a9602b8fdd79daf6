// StringClass: the class object of String. Calling it and constructing it
// both give the string of the argument (the empty string without one).
//
// Its natives make arrays and consult regular expressions of the core
// library, so they are defined with the library's natives
// (vm/library/text/StringClassNatives.cpp).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class StringClass final : public ClassClosure {
public:
    explicit StringClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // ---- Natives ----
    // One code unit per value: the low 16 bits of its ToInt32.
    String* AS3_fromCharCode(TaggedValue* rest, uint32_t restCount);
    // Regular-expression matching of `s`.
    ScriptInstance* _match(String* s, TaggedValue p);
    // The first occurrence of a string pattern replaced by the text, or by
    // what a function gives for it; a regular expression replaces as it
    // says.
    String* _replace(String* s, TaggedValue p, TaggedValue repl);
    // The index of the first match, or -1.
    int32_t _search(String* s, TaggedValue p);
    // The pieces of `s` between delimiters, at most `limit` of them
    // (0xFFFFFFFF: no limit), as an Array.
    ScriptInstance* _split(String* s, TaggedValue delim, uint32_t limit);
};
inline const uint32_t StringClass::kScriptSlotOffset = sizeof(StringClass);

}  // namespace Nerith
