// VmStringBuilder: a text writer whose output is collected into a buffer and
// becomes one VM string at the end. Error messages, stack traces and the
// printed forms of VM structures are built this way.
//
// The writer sends 8-bit text and characters above 127 as UTF-8, so the
// result reads the bytes as UTF-8; a byte that starts no valid sequence
// stands for the Latin-1 character of its value.
//
// Lives on the stack (see StringBuffer for where its bytes may be kept).
#pragma once

#include "vm/strings/StringBuffer.h"
#include "vm/strings/TextWriter.h"

namespace Nerith {

class AvmCore;
class String;

class VmStringBuilder final : public TextWriter {
public:
    explicit VmStringBuilder(AvmCore* core);
    // The writer points at its own buffer.
    VmStringBuilder(const VmStringBuilder&) = delete;
    VmStringBuilder& operator=(const VmStringBuilder&) = delete;

    AvmCore* core() const { return m_core; }
    StringBuffer& buffer() { return m_buffer; }
    const StringBuffer& buffer() const { return m_buffer; }

    // The text written so far as a new string (a shared one when it is
    // empty or one ASCII character).
    String* toString() const;

private:
    AvmCore* const m_core;
    StringBuffer m_buffer;
};

}  // namespace Nerith
