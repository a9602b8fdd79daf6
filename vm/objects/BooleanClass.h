// BooleanClass: the class object of Boolean. Calling it and constructing it
// both give the primitive boolean of the argument (false without one): a
// Boolean made with new is a primitive here.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class BooleanClass final : public ClassClosure {
public:
    explicit BooleanClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};
inline const uint32_t BooleanClass::kScriptSlotOffset = sizeof(BooleanClass);

}  // namespace Nerith
