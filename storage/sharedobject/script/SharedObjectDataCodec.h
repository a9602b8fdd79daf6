// The AMF3 writer over a shared object's record buffer: it appends to the
// image being built. One writer serves a whole data section, so its values
// share their reference tables. (The data section is read with the AMF0
// script reader, which is an AMF3 reader too.)
#pragma once

#include <cstdint>

#include "vm/library/data/amf/Amf3Writer.h"

class TagRecordWriter;

namespace PlayerScript {

class SharedObjectAmf3Writer final : public Nerith::Amf3Writer {
public:
    SharedObjectAmf3Writer(Nerith::Toplevel* toplevel, TagRecordWriter& buffer);

    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    // MemoryError 1000 when the image cannot grow.
    void write(const void* source, uint32_t count) override;
    // TypeError 2007 for a null name.
    void writeDynamicProperty(Nerith::String* name, Nerith::TaggedValue value) override;
    bool writeHook(Nerith::TaggedValue) override { return false; }

private:
    Nerith::Toplevel* const m_toplevel;
    TagRecordWriter& m_buffer;
};

}  // namespace PlayerScript
