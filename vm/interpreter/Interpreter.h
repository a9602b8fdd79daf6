// Interpreter: runs the verified byte code of one method invocation. The
// execution manager verifies a method without compiled function on its first
// call and then installs the entries below.
//
// A frame holds the locals, the scope stack and the operand stack as tagged
// values (machine stack below 4000 bytes, else the collector's stack
// memory; both scanned). The method's CallFrameRecord is linked for the
// invocation, so compiled code and the VM's services see it as any other
// method; handlers call the same services compiled bodies call. A method
// with exception handlers runs inside one TryFrame, armed again after each
// handler is chosen. A pending interrupt is taken at every backward branch,
// as compiled loops take it, so a time-out ends an interpreted loop too.
//
// Files: Interpreter.cpp (entry, the loop and its handlers),
// InterpreterEntries.cpp (the generic and typed entries, argument and result
// coercion), InterpreterTrace.cpp (the "interp" trace lines).
#pragma once

#include <cstdint>

#include "vm/abc/NativeBinding.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class CallStackRecord;
class MethodEnv;
class MethodInfo;
class Toplevel;
class Traits;

class Interpreter {
public:
    // Runs the method: argv[0] the receiver, argc arguments after it,
    // already checked and coerced to the declared parameter types.
    static TaggedValue invoke(MethodEnv* env, uint32_t argc, TaggedValue* argv);

private:
    // `record` (while a debugger watches) is entered once the frame exists.
    static TaggedValue invokeWithRecord(MethodEnv* env, uint32_t argc, TaggedValue* argv,
                                        CallStackRecord* record);
};

// The generic entry of an interpreted method: checks the count (1063),
// coerces the arguments in place and interprets.
TaggedValue interpreterInvokeEntry(MethodEnv* env, uint32_t argc, TaggedValue* argv);
// The typed entry, for callers holding native arguments (compiled code):
// boxes them, interprets, and unboxes the result by the return type.
NativeArgument interpreterTypedEntry(MethodEnv* env, uint32_t argc, NativeArgument* args);

// `value` coerced to `type` (null: any) as a tagged value (TypeError 1034
// when it cannot be).
TaggedValue coerceToType(Toplevel* toplevel, TaggedValue value, Traits* type);

}  // namespace Nerith
