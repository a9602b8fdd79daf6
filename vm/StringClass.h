// StringClass: the class object of String. Calling it and constructing it
// both give the string of the argument (the empty string without one).
#pragma once

#include "vm/ClassClosure.h"

namespace Nerith {

class StringClass final : public ClassClosure {
public:
    explicit StringClass(DispatchTable* classTable);

    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};

}  // namespace Nerith
