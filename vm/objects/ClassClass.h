// ClassClass: the class object of Class. Class cannot be instantiated
// (TypeError 1115); calling it converts its one argument to a class.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class ClassClass final : public ClassClosure {
public:
    explicit ClassClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};
inline const uint32_t ClassClass::kScriptSlotOffset = sizeof(ClassClass);

}  // namespace Nerith
