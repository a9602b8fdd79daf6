#include "vm/strings/VmStringBuilder.h"

#include <cstdint>

#include "memory/GCHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"

namespace Nerith {

// The base only keeps the buffer's address, so handing it over before the
// member is constructed is safe.
VmStringBuilder::VmStringBuilder(AvmCore* core) : TextWriter(&m_buffer), m_core(core), m_buffer(core->gc()) {}

String* VmStringBuilder::toString() const {
    if (m_buffer.length() > size_t(INT32_MAX))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    return String::createUTF8(m_core->gc(), m_core->sharedStrings(), m_buffer.data(),
                              int32_t(m_buffer.length()));
}

}  // namespace Nerith
