// How a type appears in diagnostics: its display name (cached, interned) and
// the short and long forms the trace printer and the error formatter write.
#include <cstdint>

#include "vm/core/AvmCore.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/strings/StringBuffer.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"

namespace Nerith {

String* Traits::formatName() {
    if (m_displayName.value() != nullptr) {
        return m_displayName;
    }
    StringBuffer buffer(gc());
    TextWriter writer(&buffer);
    Multiname::printNamespaceAndName(writer, m_ns, m_name, false, false);
    // Class types are named after their instance type with a "$".
    size_t length = buffer.length();
    if (length > 0 && buffer.data()[length - 1] == '$') {
        length--;
    }
    String* name = m_core->internStringUTF8(buffer.data(), int32_t(length));
    m_displayName = name;
    return name;
}

void Traits::print(TextWriter& writer, bool longForm) const {
    if (!longForm) {
        if (m_name.value() != nullptr) {
            writer.writeString(m_name);
        } else {
            writer.writeCString("Traits@");
            writer.writeHex(reinterpret_cast<uintptr_t>(this));
        }
        return;
    }
    writer.writeNamespace(m_ns);
    writer.writeCString("::");
    writer.writeString(m_name);
    writer.writeCString(", type:");
    writer.writeCString(traitsPosKindName(m_posKind));
    // Pools have no printable names until the embedder gives them some.
    writer.writeCString(",domain:@");
    writer.writeHex(reinterpret_cast<uintptr_t>(m_pool.get()));
}

}  // namespace Nerith
