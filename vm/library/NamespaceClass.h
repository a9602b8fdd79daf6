// NamespaceClass: the class object of Namespace. Namespace values are the VM's
// own Namespace records, whose natives are members of that type.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class NamespaceClass final : public ClassClosure {
public:
    explicit NamespaceClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t NamespaceClass::kScriptSlotOffset = sizeof(NamespaceClass);

}  // namespace Nerith
