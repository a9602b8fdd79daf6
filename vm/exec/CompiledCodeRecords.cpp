// What the support functions of compiled code find through the caller's
// frame record: the running method, its core and its toplevel.
//
// A method frame answers through its MethodEnv (the core through its
// method's pool, the toplevel through its scope chain's table). A frame of
// code that runs for a code context has no environment: it is linked on the
// running core's frame list, so that core is the one of the calling thread;
// its toplevel would come from the context, whose type does not exist yet.
#include "vm/exec/CompiledCodeRecords.h"

#include <cstdio>
#include <cstdlib>

#include "vm/core/AvmCore.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/core/CodeContext.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/MethodEnv.h"
#include "vm/core/NotBuiltYet.h"

namespace Nerith {

namespace {

// Compiled code always passes the record its own frame linked; an empty one
// is a broken caller, not a script error.
[[noreturn]] void emptyRecord() {
    std::fprintf(stderr, "a compiled-code frame record names neither a method nor a code context\n");
    std::fflush(stderr);
    std::abort();
}

}  // namespace

MethodEnv* aotEnvOfRecord(const CallFrameRecord* rec) {
    return rec->methodEnv();
}

AvmCore* aotCoreOfRecord(const CallFrameRecord* rec) {
    if (MethodEnv* env = rec->methodEnv())
        return env->core();
    if (!rec->isCodeContextFrame())
        emptyRecord();
    return AvmCore::currentCoreOfThread();
}

Toplevel* aotToplevelOfRecord(const CallFrameRecord* rec) {
    if (MethodEnv* env = rec->methodEnv())
        return env->toplevel();
    if (!rec->isCodeContextFrame())
        emptyRecord();
    return rec->codeContext()->domainEnv()->toplevel();
}

MethodEnv* aotRunningMethodOfRecord(const CallFrameRecord* rec) {
    if (MethodEnv* env = rec->methodEnv())
        return env;
    if (!rec->isCodeContextFrame())
        emptyRecord();
    notBuiltYet("a method's operation in a code-context frame (CodeContext)");
}

}  // namespace Nerith
