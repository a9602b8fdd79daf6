#include "storage/sharedobject/script/SharedObjectDataCodec.h"

#include <cstring>

#include "net/stream/rtmp/TagRecordWriter.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

SharedObjectAmf3Writer::SharedObjectAmf3Writer(Nerith::Toplevel* toplevel, TagRecordWriter& buffer)
    : Amf3Writer(toplevel), m_toplevel(toplevel), m_buffer(buffer) {}

void SharedObjectAmf3Writer::write(const void* source, uint32_t count) {
    if (count > uint32_t(INT32_MAX) || m_buffer.reserve(count) == 0)
        m_toplevel->throwMemoryError(Nerith::kErrorOutOfMemory);
    m_buffer.writeBytes(source, int32_t(count));
}

void SharedObjectAmf3Writer::writeDynamicProperty(Nerith::String* name, Nerith::TaggedValue value) {
    if (name == nullptr)
        m_toplevel->throwTypeError(Nerith::kErrorNullParameter, m_toplevel->core()->newStringUTF8("name"));
    writeString(name);
    writeAtom(value);
}

SharedObjectAmf3Reader::SharedObjectAmf3Reader(Nerith::Toplevel* toplevel, TagRecordWriter& buffer,
                                               int32_t end)
    : Amf3Reader(toplevel), m_toplevel(toplevel), m_buffer(buffer), m_end(end) {}

uint32_t SharedObjectAmf3Reader::available() {
    const int32_t left = m_end - m_buffer.position();
    return left > 0 ? uint32_t(left) : 0;
}

void SharedObjectAmf3Reader::read(void* destination, uint32_t count) {
    if (count > available())
        m_toplevel->throwEOFError(Nerith::kErrorEndOfFileEncountered);
    memcpy(destination, m_buffer.data() + m_buffer.position(), count);
    m_buffer.setPosition(m_buffer.position() + int32_t(count));
}

}  // namespace PlayerScript
