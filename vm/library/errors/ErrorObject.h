// ErrorObject: an instance of Error or of one of its subclasses. Its script
// side (message, name, errorID) lives in the slots Error declares; the
// engine side is the call stack taken when the error was made, kept only
// while the running code asks for stack traces or a debugger is attached.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class StackTrace;

class ErrorObject : public ScriptInstance {
public:
    ErrorObject(DispatchTable* vtable, ScriptInstance* delegate);
    ~ErrorObject() override;
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    StackTrace* stackTrace() const { return m_stackTrace; }

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    // Null unless traces are asked for (see above); else the error's own
    // text, a line break and the frames of its trace, if it has one.
    String* getStackTrace();

private:
    TXgc::GCMember<StackTrace> m_stackTrace;
};
inline const uint32_t ErrorObject::kScriptSlotOffset = sizeof(ErrorObject);

}  // namespace Nerith
