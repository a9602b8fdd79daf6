// FunctionClass: the class object of Function. Called or constructed with
// arguments it refuses to compile a body from text (EvalError 1066); with
// none it gives a new empty function. Its prototype is itself an empty
// function, whose delegate is Object's prototype.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class FunctionClass final : public ClassClosure {
public:
    explicit FunctionClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- ScriptInstance operations ----
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};
inline const uint32_t FunctionClass::kScriptSlotOffset = sizeof(FunctionClass);

}  // namespace Nerith
