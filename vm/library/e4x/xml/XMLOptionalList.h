// XMLOptionalList<L>: a list of the collector's list family (GCList,
// RCList) that is only made on first use, kept inside a collected node.
//
// Most elements have no attributes and declare no namespaces, so their
// lists would be empty blocks. A list of the family is one pointer to its
// data block and never lacks one; here the pointer stays 0 until make(),
// which the node's zeroed memory gives for free.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace TXgc {
class GC;
}

namespace Nerith {

template <class L>
class XMLOptionalList {
    static_assert(sizeof(L) == sizeof(void*), "a list is one pointer to its block");

public:
    XMLOptionalList() { std::memset(m_bytes, 0, sizeof m_bytes); }
    ~XMLOptionalList() {
        if (present())
            list().~L();
    }
    XMLOptionalList(const XMLOptionalList&) = delete;
    XMLOptionalList& operator=(const XMLOptionalList&) = delete;

    bool present() const {
        void* block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block != nullptr;
    }
    uint32_t length() const { return present() ? list().length() : 0; }
    // Makes the list with room for `capacity` items unless it exists.
    L& make(TXgc::GC* gc, uint32_t capacity) {
        if (!present())
            ::new (static_cast<void*>(m_bytes)) L(gc, capacity);
        return list();
    }
    // Only while present().
    L& list() { return *std::launder(reinterpret_cast<L*>(m_bytes)); }
    const L& list() const { return *std::launder(reinterpret_cast<const L*>(m_bytes)); }

private:
    alignas(L) unsigned char m_bytes[sizeof(L)];
};

}  // namespace Nerith
