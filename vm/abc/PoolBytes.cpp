#include "vm/abc/PoolBytes.h"

#include <cstring>
#include <new>

#include "memory/GC.h"

namespace Nerith {

PoolBytes* PoolBytes::wrapStatic(TXgc::GC* gc, const uint8_t* bytes, uint32_t length) {
    // Holds no collected pointer: the bytes are not the collector's.
    void* memory = gc->alloc(sizeof(PoolBytes), 0);
    return ::new (memory) PoolBytes(bytes, length);
}

PoolBytes* PoolBytes::copyOf(TXgc::GC* gc, const uint8_t* bytes, uint32_t length) {
    void* memory = gc->allocExtra(sizeof(PoolBytes), length, 0);
    auto* data = ::new (memory) PoolBytes(nullptr, length);
    data->m_bytes = data->inlineBytes();
    std::memcpy(const_cast<uint8_t*>(data->m_bytes), bytes, length);
    return data;
}

}  // namespace Nerith
