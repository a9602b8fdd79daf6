#include "vm/types/TraitsPool.h"

#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/names/Multiname.h"
#include "vm/abc/PoolObject.h"

namespace Nerith::traitspool {

AvmCore* coreOf(PoolObject* pool) {
    return pool->core();
}

std::span<const uint8_t> blockBytes(PoolObject* pool) {
    return pool->bytes();
}

bool traitName(PoolObject* pool, uint32_t index, Multiname& out, Toplevel* toplevel) {
    // With a toplevel the pool raises the errors; without, a bad index
    // leaves the record empty.
    pool->multinameAt(index, out, toplevel);
    return out.name() != nullptr && out.namespaceCount() != 0;
}

Traits* typeFromName(PoolObject* pool, uint32_t index, Toplevel* toplevel) {
    return pool->typeFromNameIndex(index, toplevel, false);
}

MethodInfo* methodAt(PoolObject* pool, uint32_t index) {
    return index < pool->methodCount() ? pool->getMethodInfo(index) : nullptr;
}

Traits* classTypeAt(PoolObject* pool, uint32_t index) {
    return index < pool->classCount() ? pool->classTraits(index) : nullptr;
}

bool methodIsFinal(MethodInfo* method) {
    return method->hasFlag(MethodInfo::kFinal);
}

Traits* methodReturnType(MethodInfo* method) {
    return method->signature()->returnType();
}

void resolveSignature(MethodInfo* method, Toplevel* toplevel) {
    method->resolveTypes(toplevel);
}

}  // namespace Nerith::traitspool
