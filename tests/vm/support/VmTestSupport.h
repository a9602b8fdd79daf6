// Scaffolding for VM tests that make strings: each test body runs inside a
// heap entry frame with a fresh collector, entered through a guard, and with
// the shared strings that the VM core would own.
//
// The suite must pass with TXGC_STRESS=1 (a full collection before every
// allocation): keep the strings a test still reads in locals, which the
// conservative stack scan sees.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/memory/GCTestSupport.h"
#include "vm/strings/SharedStrings.h"

namespace Nerith {
class AvmCore;
class String;
}

namespace Nerith::testing {

// What a test body needs to make strings.
struct StringMaker {
    TXgc::GC* gc;
    const SharedStrings* shared;

    String* latin1(const char* text, int32_t length = -1) const;
    String* utf16(const char16_t* text, int32_t length = -1) const;
    String* utf8(const char* text, int32_t length = -1, bool strict = false) const;
    // An owning 8-bit string with no spare room beyond what the collector's
    // size class adds.
    String* owning(const char* text) const;
};

// The text of a string, for comparisons and failure messages.
std::u16string textOf(const String* string);
// The same, one byte a unit, for comparisons with narrow literals; a unit
// above 0xFF reads as '?'.
std::string narrowTextOf(const String* string);
// A string of 16-bit units even where 8 bits would hold the text, for
// comparisons across the two widths.
String* wideString(AvmCore& core, const char16_t* text);

// What tests of the string's users read of a string, out of line so that
// their files need not include the string class.
uint32_t refCountOf(const String* string);
bool is8Bit(const String* string);
bool isInterned(const String* string);
// Whether the string reads its units in place, in a buffer it does not own
// (as a pool's strings read the block's bytes), or owns them.
bool isStatic(const String* string);
bool isOwning(const String* string);
// Where the string's units are.
const void* unitsOf(const String* string);
size_t memorySizeOf(const String* string);

class VmStringTest : public TXgc::testing::GCTest {
protected:
    // Runs body(maker) with a collector and its shared strings.
    template <class Body>
    void run(Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            SharedStrings shared(&gc);
            body(StringMaker{&gc, &shared});
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

}  // namespace Nerith::testing
