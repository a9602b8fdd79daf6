// A domain environment's memory served by a byte array: the environment
// subscribes to the array's storage changes and holds the array, so that
// the address it caches stays valid.
#include "vm/core/DomainEnv.h"
#include "vm/library/data/ByteArrayClass.h"

namespace Nerith {

bool DomainEnv::setDomainMemory(ByteArrayObject* array) {
    if (array != nullptr && !array->store().addSubscriber(this))
        return false;
    ByteArrayObject* previous = m_memoryObject;
    if (previous != nullptr && previous != array)
        previous->store().removeSubscriber(this);
    m_memoryObject.set(this, array);
    if (array == nullptr)
        notifyMemoryChanged(m_ownMemory, kMinMemoryLength);
    return true;
}

}  // namespace Nerith
