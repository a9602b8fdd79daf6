// The initializer a type gets when it has none but its slots need values
// other than the zero their storage starts with: a new instance's slot area
// is zeroed, so only defaults that differ from that zero need code to store
// them. Types the block reader makes carry their own initializer; this
// serves activation scopes and the like.
#include <bit>
#include <cstdint>

#include "vm/abc/MethodInfo.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsDeclaration.h"
#include "vm/types/TraitsPool.h"

namespace Nerith {

namespace {

// Whether a zeroed slot of this storage already holds `value`.
bool isZeroOfStorage(TaggedValue value, SlotStorage storage) {
    switch (storage) {
        case SlotStorage::Value:
            return value == 0;
        case SlotStorage::Boolean:
            return value == kFalseValue;
        case SlotStorage::Int:
        case SlotStorage::UInt:
            return value == kZeroValue;
        case SlotStorage::Number:
            // Negative zero and NaN are not the zero bits.
            return value == kZeroValue ||
                   (isDoubleValue(value) && std::bit_cast<uint64_t>(doubleOf(value)) == 0);
        case SlotStorage::String:
        case SlotStorage::Namespace:
        case SlotStorage::Object:
            return isNull(value);
    }
    return false;
}

}  // namespace

void Traits::synthesizeInitializerIfNeeded(Toplevel* toplevel) {
    if (initializer() != nullptr) {
        return;
    }
    PoolObject* pool = m_pool;
    TraitsDeclarationReader reader(traitspool::blockBytes(pool), m_traitsPos, m_posKind);
    TraitDeclaration decl;
    bool needed = false;
    while (!needed && reader.next(decl)) {
        if (decl.tag() != TraitTag::Slot && decl.tag() != TraitTag::Const) {
            continue;
        }
        Traits* type = traitspool::typeFromName(pool, decl.typeNameIndex, toplevel);
        const TaggedValue value = pool->defaultValueFor(toplevel, decl.valueIndex, decl.valueKind, type);
        needed = !isZeroOfStorage(value, slotStorageOf(type));
    }
    if (needed) {
        setInitializer(MethodInfo::createTypeInitializer(this));
    }
}

}  // namespace Nerith
