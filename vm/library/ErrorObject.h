// ErrorObject: an instance of Error or of one of its subclasses. Its script
// side (message, name, errorID) lives in the slots Error declares.
//
// The stack trace taken at construction is later work: getStackTrace raises
// Error 1001 (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ErrorObject : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    String* getStackTrace();
};
inline const uint32_t ErrorObject::kScriptSlotOffset = sizeof(ErrorObject);

}  // namespace Nerith
