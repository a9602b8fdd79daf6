// RegExpClass and RegExpObject: the class object of RegExp and its
// compiled patterns.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class RegExpClass final : public ClassClosure {
public:
    explicit RegExpClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t RegExpClass::kScriptSlotOffset = sizeof(RegExpClass);

class RegExpObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    String* get_source();
    bool get_global();
    bool get_ignoreCase();
    bool get_multiline();
    int32_t get_lastIndex();
    void set_lastIndex(int32_t i);
    bool get_dotall();
    bool get_extended();
    TaggedValue AS3_exec(String* s);
};

}  // namespace Nerith
