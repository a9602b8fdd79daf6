// StringBuffer: a growable byte buffer in the collector, the output that
// text is collected in before it becomes one VM string (VmStringBuilder is
// a writer over one). Bytes are kept as written, followed by a terminating
// zero byte.
//
// The bytes live in one pointer-free collected block that the buffer owns
// and frees itself. The buffer must sit where the collector sees its block
// pointer: on the stack (the usual case), or inside a collected object that
// is scanned conservatively.
#pragma once

#include <cstddef>

#include "vm/strings/TextWriter.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class StringBuffer final : public TextOutput {
public:
    explicit StringBuffer(TXgc::GC* gc) : m_gc(gc) {}
    ~StringBuffer() override;
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;

    // ---- Writing ----
    void writeCString(const char* text) override;
    void writeBytes(const char* bytes, size_t length) override { append(bytes, length); }
    void append(const char* bytes, size_t length);
    // Makes room for `n` more bytes and the terminating zero. A new block is
    // twice the needed size, so a text written piece by piece is copied a
    // logarithmic number of times.
    void reserve(size_t n);

    // ---- Reading ----
    // The bytes written, zero-terminated; "" when nothing was.
    const char* data() const { return m_data != nullptr ? m_data : ""; }
    size_t length() const { return m_length; }
    // The bytes the current block holds, terminating zero included; 0
    // before the first write.
    size_t capacity() const;
    TXgc::GC* gc() const { return m_gc; }

private:
    TXgc::GC* const m_gc;
    char* m_data = nullptr;
    size_t m_length = 0;
};

}  // namespace Nerith
