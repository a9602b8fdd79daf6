#include "tests/vm/support/VmTestSupport.h"

#include "memory/GC.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {

String* StringMaker::latin1(const char* text, int32_t length) const {
    return String::createLatin1(gc, shared, text, length);
}

String* StringMaker::utf16(const char16_t* text, int32_t length) const {
    return String::createUTF16(gc, shared, text, length);
}

String* StringMaker::utf8(const char* text, int32_t length, bool strict) const {
    return String::createUTF8(gc, shared, text, length, String::kWidthAuto, false, strict);
}

String* StringMaker::owning(const char* text) const {
    return String::createDynamic(gc, text, int32_t(std::char_traits<char>::length(text)), String::kWidth8, false);
}

std::u16string textOf(const String* string) {
    std::u16string text;
    for (int32_t i = 0; i < string->length(); i++)
        text.push_back(string->charAt(i));
    return text;
}

String* wideString(AvmCore& core, const char16_t* text) {
    return String::createUTF16(core.gc(), core.sharedStrings(), text, -1, String::kWidth16);
}

std::string narrowTextOf(const String* string) {
    std::string text;
    for (int32_t i = 0; i < string->length(); i++)
        text.push_back(string->charAt(i) <= 0xFF ? char(string->charAt(i)) : '?');
    return text;
}

uint32_t refCountOf(const String* string) {
    return string->refCount();
}

bool is8Bit(const String* string) {
    return string->is8Bit();
}

bool isInterned(const String* string) {
    return string->isInterned();
}

bool isStatic(const String* string) {
    return string->kind() == String::kStatic;
}

bool isOwning(const String* string) {
    return string->kind() == String::kOwning;
}

const void* unitsOf(const String* string) {
    return string->rawUnits();
}

size_t memorySizeOf(const String* string) {
    return string->memorySize();
}

String* latin1(AvmCore& core, const char* text, int32_t length) {
    return String::createLatin1(core.gc(), core.sharedStrings(), text, length);
}

void fullCollection(AvmCore& core, bool scanStack) {
    core.gc()->collect(scanStack);
}

TXgc::GCWeakRef* weakRefTo(AvmCore& core, const void* object) {
    return core.gc()->getWeakRef(object);
}

}  // namespace Nerith::testing
