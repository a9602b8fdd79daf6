// ObjectEncodingClass: the class object of ObjectEncoding, which holds the
// default encoding and the dynamic-property writer.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class ObjectEncodingClass final : public ClassClosure {
public:
    explicit ObjectEncodingClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    ScriptInstance* get_dynamicPropertyWriter();
    void set_dynamicPropertyWriter(ScriptInstance* value);
};
inline const uint32_t ObjectEncodingClass::kScriptSlotOffset = sizeof(ObjectEncodingClass);

}  // namespace Nerith
