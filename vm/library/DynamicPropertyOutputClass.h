// DynamicPropertyOutputClass and DynamicPropertyOutputObject: the collector
// of dynamic properties that a dynamic-property writer fills.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class DynamicPropertyOutputClass final : public ClassClosure {
public:
    explicit DynamicPropertyOutputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class DynamicPropertyOutputObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    void writeDynamicProperty(String* name, TaggedValue value);
};

}  // namespace Nerith
