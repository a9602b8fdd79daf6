#include "vm/library/data/amf/Amf3CoreCodec.h"

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArray.h"

namespace Nerith {

CoreAmf3Writer::CoreAmf3Writer(Toplevel* toplevel, DataOutput* sink)
    : Amf3Writer(toplevel), m_toplevel(toplevel), m_sink(sink) {}

void CoreAmf3Writer::write(const void* source, uint32_t count) {
    if (uint64_t(m_bytes.size()) + count >= ByteArray::kMaxCapacity)
        m_toplevel->throwMemoryError(kErrorOutOfMemory);
    const auto* bytes = static_cast<const uint8_t*>(source);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void CoreAmf3Writer::writeDynamicProperty(String* name, TaggedValue value) {
    if (name == nullptr)
        m_toplevel->throwNullParameterError("name");
    writeString(name);
    writeAtom(value);
}

void CoreAmf3Writer::commit() {
    if (!m_bytes.empty())
        m_sink->write(m_bytes.data(), uint32_t(m_bytes.size()));
    m_bytes.clear();
}

CoreAmf3Reader::CoreAmf3Reader(Toplevel* toplevel, DataInput* source)
    : Amf3Reader(toplevel), m_toplevel(toplevel), m_source(source) {}

TaggedValue readCoreObject(Toplevel* toplevel, DataInput* source) {
    CoreAmf3Reader reader(toplevel, source);
    return reader.readAtom();
}

// The stream sees the value's bytes only once all of them are written.
void writeCoreObject(Toplevel* toplevel, DataOutput* sink, TaggedValue value) {
    CoreAmf3Writer writer(toplevel, sink);
    writer.writeAtom(value);
    writer.commit();
}

}  // namespace Nerith
