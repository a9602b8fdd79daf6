#include "storage/sharedobject/script/SharedObjectDataCodec.h"

#include "net/stream/rtmp/TagRecordWriter.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

SharedObjectAmf3Writer::SharedObjectAmf3Writer(Nerith::Toplevel* toplevel, TagRecordWriter& buffer)
    : Amf3Writer(toplevel), m_toplevel(toplevel), m_buffer(buffer) {}

void SharedObjectAmf3Writer::write(const void* source, uint32_t count) {
    appendToRecordBuffer(m_toplevel, m_buffer, source, count);
}

void SharedObjectAmf3Writer::writeDynamicProperty(Nerith::String* name, Nerith::TaggedValue value) {
    if (name == nullptr)
        m_toplevel->throwTypeError(Nerith::kErrorNullParameter, m_toplevel->core()->newStringUTF8("name"));
    writeString(name);
    writeAtom(value);
}

}  // namespace PlayerScript
