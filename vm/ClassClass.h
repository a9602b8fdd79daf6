// ClassClass: the class object of Class. Class cannot be instantiated
// (TypeError 1115); calling it converts its one argument to a class.
#pragma once

#include "vm/ClassClosure.h"

namespace Nerith {

class ClassClass final : public ClassClosure {
public:
    explicit ClassClass(DispatchTable* classTable);

    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};

}  // namespace Nerith
