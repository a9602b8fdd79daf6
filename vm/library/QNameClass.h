// QNameClass and QNameObject: the class object of QName and its qualified
// names.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class QNameClass final : public ClassClosure {
public:
    explicit QNameClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t QNameClass::kScriptSlotOffset = sizeof(QNameClass);

class QNameObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    String* get_localName();
    TaggedValue get_uri();
};

}  // namespace Nerith
