// What compiled bodies ask of their MethodEnv, and their slow paths: the
// failed stack check, the search of a direct call's binding when the name
// cache does not know the receiver's type, and the choice of a catch clause.
#include <cstdio>
#include <cstdlib>

#include "vm/abc/MethodInfo.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodyPending.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Binding.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/Traits.h"

namespace Nerith::compiledbody {

namespace {

// Room below the limit for building the stack-overflow error: its
// construction runs compiled code whose own checks must pass (the error's
// constructor chain, the message formatting), and a check failing again
// inside it would recurse until the real stack ends.
constexpr uintptr_t kOverflowReserve = 64 * 1024;

// Puts the boundary back when the error leaves the failed frame.
class BoundaryRestore {
public:
    BoundaryRestore(AvmCore* core) : m_core(core), m_limit(core->stackLimit()) {
        m_core->setStackBoundary(m_limit > kOverflowReserve ? m_limit - kOverflowReserve : 0);
    }
    ~BoundaryRestore() { m_core->setStackBoundary(m_limit); }
    BoundaryRestore(const BoundaryRestore&) = delete;
    BoundaryRestore& operator=(const BoundaryRestore&) = delete;

private:
    AvmCore* const m_core;
    const uintptr_t m_limit;
};

// A body that does what its script could not have compiled to.
[[noreturn]] void programError(const char* what, MethodEnv* env) {
    TextWriter& console = env->core()->console();
    console.writeCString("compiled body of ");
    env->method()->printName(console);
    console.writeCString(": ");
    console.writeCString(what);
    console.writeChar('\n');
    std::fflush(stdout);
    std::fprintf(stderr, "compiled body: %s\n", what);
    std::abort();
}

// The callee with its compiled function.
CompiledCallee compiledCallee(MethodEnv* callee) {
    if (!callee->method()->isCompiled()) [[unlikely]]
        programError("called directly, but it has no compiled function", callee);
    return CompiledCallee{callee, callee->method()->implementation()};
}

}  // namespace

FrameBasics frameBasics(MethodEnv* env) {
    // The core through the pool: one load instead of a call.
    PoolObject* pool = env->method()->pool();
    return FrameBasics{pool->core(), pool};
}

Toplevel* toplevelOf(MethodEnv* env) {
    return env->toplevel();
}

bool hasNext(MethodEnv* env, TaggedValue& object, int32_t& index) {
    return env->hasnext2(object, index);
}

TaggedValue capturedScope(MethodEnv* env, uint32_t fromInnermost) {
    ScopeChain* chain = env->scope();
    return chain->scope(chain->size() - 1 - fromInnermost);
}

void constructSuper(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    superTable(env)->initializer()->invoke(argc, argv);
}

void stackCheckFailed(MethodEnv* env) {
    AvmCore* core = env->core();
    // The embedder raises its own error; when it returns, the VM's is raised.
    core->onStackCheckFailed(env);
    BoundaryRestore restore(core);
    env->toplevel()->throwError(kErrorStackOverflow);
}

void interruptWaiting(MethodEnv* env) {
    env->core()->takeInterruptFor(env);
}

CompiledCallee boundMethod(MethodEnv* env, uint32_t nameIndex, DispatchTable* table, MethodPart part) {
    Traits* type = table->traits();
    PoolNameCacheCell& cell = env->poolEnv()->nameCacheCell(nameIndex);
    const Multiname* name = &env->method()->pool()->buildNameTable()->at(nameIndex);
    Binding binding;
    if (cell.type == type) {
        binding = Binding(cell.binding);
    } else {
        binding = env->toplevel()->getBinding(type, name);
        cell.type = type;
        cell.binding = binding;
    }
    switch (part) {
        case MethodPart::Method:
            if (isMethodBinding(binding))
                return compiledCallee(table->methodEnv(bindingId(binding)));
            env->toplevel()->throwTypeError(kErrorCallOfNonFunction,
                                            env->core()->errorArgFromMultiname(name));
        case MethodPart::Getter:
            if (hasGetter(binding))
                return compiledCallee(table->methodEnv(bindingId(binding)));
            env->toplevel()->throwReferenceError(kErrorPropertyNotFound, name, type);
        case MethodPart::Setter:
            if (hasSetter(binding))
                return compiledCallee(table->methodEnv(bindingId(binding) + 1));
            env->toplevel()->throwReferenceError(kErrorCannotCreateProperty, name, type);
    }
    programError("an unknown method part", env);
}

DispatchTable* superTable(MethodEnv* env) {
    DispatchTable* base = env->dispatchTable()->base();
    if (base == nullptr)
        programError("super access in a type without base", env);
    return base;
}

}  // namespace Nerith::compiledbody

namespace Nerith {

Caught compiledbody::chooseCatchClause(CompiledFrame& frame, TryFrame& region,
                                       std::initializer_list<CatchClause> clauses) {
    const uint32_t count = uint32_t(clauses.size());
    if (count > kMaxCatchClauses)
        programError("too many catch clauses in one region", frame.env());
    // The region covers the whole try block: one position, inside every
    // clause's range.
    constexpr int32_t kInside = 0;
    Traits* typeCells[kMaxCatchClauses] = {};
    Traits* scopeCells[kMaxCatchClauses] = {};
    AotCatchHandler handlers[kMaxCatchClauses] = {};
    PoolObject* pool = frame.pool();
    uint32_t i = 0;
    for (const CatchClause& clause : clauses) {
        Traits** typeCell = aotAnyTypeCell();
        if (clause.typeName != 0) {
            // A type not defined (yet) stays null and matches nothing.
            typeCells[i] = pool->typeFromNameIndex(clause.typeName, nullptr, false);
            typeCell = &typeCells[i];
        }
        handlers[i] = AotCatchHandler{kInside, kInside + 1, typeCell, &scopeCells[i], clause.nameIndex};
        i++;
    }
    Caught caught{};
    caught.clause = aotFindCatchHandler(frame.env(), &region, kInside, count, handlers, &caught.thrown);
    const TaggedValue scope = aotNewObjectOfTraits(frame.rec(), scopeCells[caught.clause]);
    caught.scope = scriptObjectOf(scope);
    if (handlers[caught.clause].nameIndex != 0)
        caught.scope->storeSlotValue(0, caught.thrown);
    return caught;
}

}  // namespace Nerith

namespace Nerith {

void compiledBodyPending(MethodEnv* env, const char* name) {
    Toplevel* toplevel = env->toplevel();
    toplevel->throwError(kErrorNotImplemented, toplevel->core()->newStringFromCString(name));
}

}  // namespace Nerith
