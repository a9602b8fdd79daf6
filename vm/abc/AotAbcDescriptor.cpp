#include "vm/abc/AotAbcDescriptor.h"

namespace Nerith {

const AotAbcDescriptor* AotAbcDescriptorTable::find(const AotAbcIdentifier& identifier) const {
    for (uint32_t i = 0; i < count; ++i) {
        if (descriptors[i]->identifier == identifier) {
            return descriptors[i];
        }
    }
    return nullptr;
}

}  // namespace Nerith
