// What building a type asks of the pool that declared it: the block's bytes,
// and the names, types and methods its indexes stand for. Gathered here so
// that the builders read declarations one way.
#pragma once

#include <cstdint>
#include <span>

namespace Nerith {

class AvmCore;
class MethodInfo;
class Multiname;
class PoolObject;
class Toplevel;
class Traits;

namespace traitspool {

AvmCore* coreOf(PoolObject* pool);
std::span<const uint8_t> blockBytes(PoolObject* pool);

// A trait's or type's name (a qualified name, or a set for names of blocks
// that may hold natives). False when the index names no such name and no
// toplevel was given to raise the error.
bool traitName(PoolObject* pool, uint32_t index, Multiname& out, Toplevel* toplevel);

// The type a type name stands for; null for `*` (index 0) and, without a
// toplevel, for a name that does not resolve.
Traits* typeFromName(PoolObject* pool, uint32_t index, Toplevel* toplevel);

MethodInfo* methodAt(PoolObject* pool, uint32_t index);

// The class type (static side) of class index i.
Traits* classTypeAt(PoolObject* pool, uint32_t index);

// What building asks of a method: whether it is final, and (signature
// resolved) its return type.
bool methodIsFinal(MethodInfo* method);
Traits* methodReturnType(MethodInfo* method);
// Resolves the method's signature once (errors through the toplevel).
void resolveSignature(MethodInfo* method, Toplevel* toplevel);

}  // namespace traitspool
}  // namespace Nerith
