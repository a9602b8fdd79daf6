#include "vm/strings/SharedStrings.h"

#include "memory/GCBase.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// The text of every shared string: static strings point into it, so the
// shared strings own no buffers.
struct AsciiText {
    uint8_t units[128] = {};
    constexpr AsciiText() {
        for (int i = 0; i < 128; i++)
            units[i] = uint8_t(i);
    }
};
constexpr AsciiText kAsciiText;

}  // namespace

SharedStrings::SharedStrings(TXgc::GC* gc) : GCRoot(gc, m_strings, sizeof m_strings) {
    for (int i = 0; i < kCount; i++) {
        const int32_t length = i == 0 ? 0 : 1;
        const uint8_t* text = i == 0 ? kAsciiText.units : &kAsciiText.units[i - 1];
        String* string = String::createStatic(gc, text, length, String::kWidth8, true);
        // Counted at once: a reap must not take the string from the root.
        string->incrementRef();
        m_strings[i] = string;
    }
}

SharedStrings::~SharedStrings() {
    for (String*& string : m_strings) {
        string->decrementRef();
        string = nullptr;
    }
}

String* SharedStrings::find(int32_t length, uint32_t first) const {
    if (length == 0)
        return empty();
    if (length == 1 && first < 128)
        return ascii(first);
    return nullptr;
}

}  // namespace Nerith
