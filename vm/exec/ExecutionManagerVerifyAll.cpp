// Verify-all mode: every method of a loaded pool is verified at load rather
// than on its first call. Types are taken from the scripts of the pool and
// from what the verified code makes (classes, functions, activations, told
// by a sink in front of the verifier); a method whose declaring scope is not
// known yet waits for a later round.
#include <vector>

#include "vm/abc/MethodInfo.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/TypeFrame.h"

namespace Nerith {

namespace {

struct WorkLists {
    std::vector<Traits*> types;
    std::vector<MethodInfo*> methods;

    void queueType(Traits* type) {
        if (type != nullptr && !type->isInterface())
            types.push_back(type);
    }
    void queueMethod(MethodInfo* method) {
        if (method == nullptr || method->hasFlag(MethodInfo::kVerified) ||
            method->hasFlag(MethodInfo::kQueuedForVerification))
            return;
        method->setFlags(MethodInfo::kQueuedForVerification);
        methods.push_back(method);
    }
};

// Queues what the verified code makes.
class TrackingSink : public ForwardingSink {
public:
    TrackingSink(InstructionSink* next, MethodInfo* method, WorkLists& lists)
        : ForwardingSink(next), m_method(method), m_lists(lists) {}

    void emit(const TypeFrame* frame, uint32_t pc, uint8_t opcode, Traits* type) override {
        if (opcode == uint8_t(Opcode::newactivation))
            m_lists.queueType(type);
        ForwardingSink::emit(frame, pc, opcode, type);
    }
    void emitWithOperand(const TypeFrame* frame, uint32_t pc, uint8_t opcode, uint32_t operand,
                         Traits* type) override {
        if (opcode == uint8_t(Opcode::newclass) && type != nullptr) {
            m_lists.queueType(type);
            m_lists.queueType(type->instanceTraits());
        } else if (opcode == uint8_t(Opcode::newfunction)) {
            m_lists.queueMethod(m_method->pool()->getMethodInfo(operand));
        }
        ForwardingSink::emitWithOperand(frame, pc, opcode, operand, type);
    }

private:
    MethodInfo* m_method;
    WorkLists& m_lists;
};

bool scopeKnown(MethodInfo* method) {
    if (method->isTypeInitializer())
        return true;
    if (method->declaringScope() != nullptr)
        return true;
    Traits* declarer = method->declaringTraits();
    return declarer != nullptr && declarer->declaringScope() != nullptr;
}

}  // namespace

void ExecutionManager::onPoolLoaded(Toplevel* toplevel, PoolEnv* poolEnv) {
    if (!verifyAll())
        return;
    PoolObject* pool = poolEnv->pool();
    WorkLists lists;
    for (uint32_t i = 0; i < pool->scriptCount(); i++)
        lists.queueType(pool->scriptTraits(i));
    bool progress = true;
    while (progress) {
        progress = false;
        while (!lists.types.empty()) {
            Traits* type = lists.types.back();
            lists.types.pop_back();
            type->resolve(toplevel);
            lists.queueMethod(type->initializer());
            TraitsBindings* bindings = type->getTraitsBindings(toplevel);
            for (uint32_t i = 0; bindings != nullptr && i < bindings->methodCount(); i++)
                lists.queueMethod(bindings->methodAt(i));
        }
        std::vector<MethodInfo*> waiting;
        while (!lists.methods.empty()) {
            MethodInfo* method = lists.methods.back();
            lists.methods.pop_back();
            if (method->hasFlag(MethodInfo::kVerified))
                continue;
            if (!scopeKnown(method)) {
                waiting.push_back(method);
                continue;
            }
            method->resolveTypes(toplevel);
            if (!method->isNative()) {
                NullSink end;
                TrackingSink tracking(&end, method, lists);
                ByteCodeVerifier verifier(method, toplevel);
                verifier.run(&tracking);
                method->setFlags(MethodInfo::kVerified);
            }
            prepareMethod(method, toplevel, poolEnv);
            method->clearFlags(MethodInfo::kQueuedForVerification);
            method->setFlags(MethodInfo::kVerified);
            progress = true;
        }
        for (MethodInfo* method : waiting)
            lists.methods.push_back(method);
    }
    for (MethodInfo* method : lists.methods)
        method->clearFlags(MethodInfo::kQueuedForVerification);
}

}  // namespace Nerith
