// The AMF3 codec over a shared object's record buffer: the writer appends
// to the image being built, the reader reads the image's data section up
// to its end. One writer (one reader) serves a whole data section, so its
// values share their reference tables.
#pragma once

#include <cstdint>

#include "vm/library/data/amf/Amf3Reader.h"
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

class SharedObjectAmf3Reader final : public Nerith::Amf3Reader {
public:
    SharedObjectAmf3Reader(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, int32_t end);

    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    uint32_t available() override;
    // EOFError 2030 past the section's end.
    void read(void* destination, uint32_t count) override;
    bool readHook(uint8_t, Nerith::TaggedValue&) override { return false; }

private:
    Nerith::Toplevel* const m_toplevel;
    TagRecordWriter& m_buffer;
    const int32_t m_end;
};

}  // namespace PlayerScript
