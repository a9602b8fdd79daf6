// FunctionClass: the class object of Function. Called or constructed with
// arguments it refuses to compile a body from text (EvalError 1066); with
// none it gives a new empty function.
//
// The empty functions (the class's prototype among them) are made by the
// compiled createEmptyFunction of Function's script side, which is not
// written yet: creating the class object and constructing without
// arguments stop there loudly.
#pragma once

#include <cstdint>

#include "vm/ClassClosure.h"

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
