#include "vm/strings/TextWriter.h"

#include <charconv>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/values/TaggedValue.h"
#include "vm/strings/Utf8.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
constexpr char kLowerHexDigits[] = "0123456789abcdef";

// The collector entered by this thread, if any.
TXgc::GC* currentCollector() {
    TXgc::GCHeap* heap = TXgc::GCHeap::instance();
    if (heap == nullptr)
        return nullptr;
    TXgc::HeapEntryFrame* frame = heap->currentFrame();
    return frame != nullptr ? frame->currentGC() : nullptr;
}

}  // namespace

void TextWriter::setSink(TextOutput* sink) {
    m_fallback = nullptr;
    // Only a collected sink can be missed by a mark in progress; the barrier
    // finds the writer's container itself and does nothing when there is
    // none.
    TXgc::GC* gc = currentCollector();
    if (sink != nullptr && gc != nullptr && gc->isPointerIntoGCPage(sink)) {
        TXgc::GC::writeBarrierFindContainer(&m_sink, sink);
        return;
    }
    m_sink = sink;
}

void TextWriter::writeCString(const char* text) {
    if (m_sink != nullptr) {
        m_sink->writeCString(text);
    } else if (m_fallback != nullptr) {
        m_fallback->writeCString(text);
    }
}

void TextWriter::writeBytes(const char* bytes, size_t length) {
    if (m_sink != nullptr) {
        m_sink->writeBytes(bytes, length);
    } else if (m_fallback != nullptr) {
        m_fallback->writeBytes(bytes, length);
    }
}

void TextWriter::writeCodePoint(uint32_t codePoint) {
    if (codePoint == 0)
        return;
    uint8_t bytes[kUtf8MaxSequenceLength];
    const int length = utf8EncodeOne(codePoint, bytes);
    writeBytes(reinterpret_cast<const char*>(bytes), size_t(length));
}

void TextWriter::writeChar(char c) {
    if (c != 0)
        writeBytes(&c, 1);
}

void TextWriter::writeUTF16(const char16_t* units, size_t count) {
    for (size_t i = 0; i < count; i++)
        writeCodePoint(units[i]);
}

void TextWriter::writeDecimal(int32_t value, bool unsignedMode) {
    // The two most frequent numbers of debugging output need no conversion.
    if (value == 0 || value == 1) {
        writeCString(value == 0 ? "0" : "1");
        return;
    }
    char buffer[kDecimalIntegerTextCapacity];
    int32_t length = kDecimalIntegerTextCapacity;
    writeCString(convertIntegerToText(value, buffer, length, 10, unsignedMode));
}

void TextWriter::writeInt(int32_t value) {
    writeDecimal(value, false);
}

void TextWriter::writeUint(uint32_t value) {
    writeDecimal(int32_t(value), true);
}

void TextWriter::writeInt64(int64_t value) {
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    writeBytes(buffer, size_t(result.ptr - buffer));
}

void TextWriter::writeUint64(uint64_t value) {
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    writeBytes(buffer, size_t(result.ptr - buffer));
}

void TextWriter::writeDouble(double value) {
    char buffer[kDoubleTextCapacity];
    formatDouble(value, kNumberFormatNormal, 15, 0, buffer);
    writeCString(buffer);
}

void TextWriter::writeHex(uint64_t value) {
    char buffer[16];
    char* first = buffer + sizeof buffer;
    do {
        *--first = kLowerHexDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    writeBytes(first, size_t(buffer + sizeof buffer - first));
}

void TextWriter::writeHexWord(uint32_t value) {
    writeHexHalfword(value >> 16);
    writeHexHalfword(value);
}

void TextWriter::writeHexHalfword(uint32_t value) {
    writeHexByte(value >> 8);
    writeHexByte(value);
}

void TextWriter::writeHexByte(uint32_t value) {
    const char digits[2] = {kUpperHexDigits[(value >> 4) & 15], kUpperHexDigits[value & 15]};
    writeBytes(digits, 2);
}

void TextWriter::writeHexDigit(uint32_t value) {
    writeBytes(&kUpperHexDigits[value & 15], 1);
}

void TextWriter::writeString(const String* string) {
    if (string == nullptr) {
        writeCString("(null)");
        return;
    }
    if (string->is8Bit() && string->isSevenBit()) {
        writeBytes(reinterpret_cast<const char*>(string->latin1Units()), size_t(string->length()));
        return;
    }
    for (int32_t i = 0; i < string->length(); i++)
        writeCodePoint(string->charAt(i));
}

void TextWriter::writeValue(TaggedValue value) {
    if (isNull(value)) {
        writeCString("null");
        return;
    }
    switch (kindOf(value)) {
        case kTagObject:
            scriptObjectOf(value)->formatForDebugger(*this);
            return;
        case kTagString:
            writeChar('"');
            writeString(stringOf(value));
            writeChar('"');
            return;
        case kTagNamespace:
            writeNamespace(namespaceOf(value));
            return;
        case kTagUndefined:
            writeCString("undefined");
            return;
        case kTagBoolean:
            writeCString(booleanOf(value) ? "true" : "false");
            return;
        case kTagInteger:
            writeInt(integerOf(value));
            return;
        default:
            writeDouble(doubleOf(value));
            return;
    }
}

void TextWriter::writeNamespace(const Namespace* ns) {
    if (ns == nullptr)
        writeCString("null");
    else
        ns->print(*this);
}

void TextWriter::writeNamespaceSet(const NamespaceSet* set) {
    if (set == nullptr)
        writeCString("null");
    else
        set->print(*this);
}

void TextWriter::writeMultiname(const Multiname* name) {
    if (name == nullptr)
        writeCString("null");
    else
        name->format(*this);
}

void TextWriter::writeFormatted(const char* format, const String* first, const String* second,
                                const String* third) {
    const String* arguments[3] = {first, second, third};
    const char* run = format;
    const char* p = format;
    for (;;) {
        if (*p != 0 && *p != '%') {
            p++;
            continue;
        }
        // Literal text goes out in runs, not character by character.
        if (p > run)
            writeBytes(run, size_t(p - run));
        // A '%' at the very end has nothing to select.
        if (*p == 0 || p[1] == 0)
            return;
        const char selector = p[1];
        if (selector >= '1' && selector <= '3') {
            if (const String* argument = arguments[selector - '1'])
                writeString(argument);
        }
        p += 2;
        run = p;
    }
}

}  // namespace Nerith
