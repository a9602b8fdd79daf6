#include "player/util/StringRep16.h"

#include <cstring>

#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "player/util/FloatHelpers.h"
#include "player/util/ImplementationLimit.h"
#include "player/util/PlayerCString.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/WideString.h"
#include "player/util/ZarvoString16.h"
#include "player/util/LegacyText.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

using TXgc::GC;
using TXgc::systemFree;
using TXgc::systemMalloc;

namespace {

// Texts up to this many bytes decode on the stack.
constexpr int32_t kStackDecodeBytes = 255;

// A collected block of `count` units and a NUL, without flags: it holds no
// pointers and needs no finalizer.
char16_t* allocGCTextBuffer(GC* gc, int32_t count) {
    if (count < 0 || count >= INT32_MAX / int32_t(sizeof(char16_t)))
        abortImplementationLimit();
    return static_cast<char16_t*>(gc->alloc((size_t(count) + 1) * sizeof(char16_t), 0));
}

bool hasNonAscii(const char16_t* units, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (units[i] >= 0x80)
            return true;
    }
    return false;
}

// The comparison rules shared by records and raw texts, once both are known
// to be non-empty.
int compareTexts(const char16_t* a, int32_t lengthA, bool legacyA, const char16_t* b, int32_t lengthB,
                 bool legacyB) {
    if (legacyA != legacyB && (hasNonAscii(a, lengthA) || hasNonAscii(b, lengthB)))
        return 1;
    return wideStrCmp(a, b);
}

}  // namespace

StringRep16* StringRep16::allocate(GC* gc) {
    return new (gc, kAllocFlags) StringRep16();
}

StringRep16* StringRep16::createEmptyRecord(GC* gc) {
    StringRep16* record = allocate(gc);
    record->initFromUTF16(gc, u"", 0, false);
    return record;
}

StringRep16* StringRep16::emptyString(const StringRep16Host& host) {
    return host.emptyRecord();
}

StringRep16* StringRep16::fromCString(const StringRep16Host& host, const char* text, int swfVersion) {
    if (text == nullptr || text[0] == 0)
        return host.emptyRecord();
    const size_t byteCount = strlen(text);
    if (byteCount >= size_t(INT32_MAX / 2))
        abortImplementationLimit();
    const int32_t length = int32_t(byteCount);
    char16_t stackUnits[kStackDecodeBytes + 1];
    char16_t* units = nullptr;
    int32_t count = 0;
    if (swfVersion >= 6) {
        units = length <= kStackDecodeBytes
                    ? stackUnits
                    : static_cast<char16_t*>(systemMalloc((size_t(length) + 1) * sizeof(char16_t)));
        count = utf8ToUtf16Buffer(reinterpret_cast<const uint8_t*>(text), length, units, length);
        // A cut sequence ends the text with a NUL that the count includes.
        if (count > 0 && units[count - 1] == 0)
            count--;
        units[count] = 0;
    } else {
        units = legacyTextToWide(text, 0, length);
        count = textWideLength(units);
    }
    StringRep16* record = host.emptyRecord();
    if (count > 0) {
        record = allocate(host.recordCollector());
        record->initFromUTF16(host.recordCollector(), units, count, swfVersion < 6);
    }
    if (units != stackUnits)
        systemFree(units);
    return record;
}

StringRep16* StringRep16::fromVmString(const StringRep16Host& host, Nerith::String* string) {
    if (string == nullptr || string->length() == 0)
        return host.emptyRecord();
    const int32_t length = string->length();
    // The record copies the units it takes, so a 16-bit string's are read
    // where they lie and short 8-bit text is widened on the stack: no
    // collected copy is made and freed for each string a conversion meets.
    if (!string->is8Bit())
        return fromUTF16N(host, string->utf16Units(), length, 6);
    if (length > kStackDecodeBytes) {
        const Nerith::UTF16Text text(string);
        return fromUTF16N(host, text.units(), text.length(), 6);
    }
    char16_t units[kStackDecodeBytes];
    const uint8_t* latin1 = string->latin1Units();
    for (int32_t i = 0; i < length; i++)
        units[i] = latin1[i];
    return fromUTF16N(host, units, length, 6);
}

StringRep16* StringRep16::fromUTF16(const StringRep16Host& host, const char16_t* text, int swfVersion) {
    return fromUTF16N(host, text, INT32_MAX, swfVersion);
}

StringRep16* StringRep16::fromUTF16N(const StringRep16Host& host, const char16_t* text, int32_t count,
                                     int swfVersion) {
    if (text == nullptr || text[0] == 0 || count <= 0)
        return host.emptyRecord();
    StringRep16* record = allocate(host.recordCollector());
    record->initFromUTF16(host.recordCollector(), text, count, swfVersion < 6);
    return record;
}

void StringRep16::initFromUTF16(GC* gc, const char16_t* text, int32_t count, bool legacy) {
    int32_t length = 0;
    while (length < count && text[length] != 0)
        length++;
    char16_t* buffer = allocGCTextBuffer(gc, length);
    memcpy(buffer, text, size_t(length) * sizeof(char16_t));
    buffer[length] = 0;
    m_buffer = buffer;
    m_length = length;
    m_legacy = legacy;
}

void StringRep16::initSubstring(GC* gc, StringRep16* source, int32_t first, int32_t count) {
    const char16_t* units = source->getUTF16();
    char16_t* buffer = allocGCTextBuffer(gc, count);
    memcpy(buffer, units + first, size_t(count) * sizeof(char16_t));
    buffer[count] = 0;
    m_buffer = buffer;
    m_length = count;
    m_legacy = source->m_legacy;
}

void StringRep16::initConcat(StringRep16* left, StringRep16* right) {
    const int64_t length = int64_t(left->m_length) + right->m_length;
    if (length >= INT32_MAX)
        abortImplementationLimit();
    right->flatten();
    m_legacy = left->m_legacy;
    m_length = int32_t(length);
    m_prefix = left;
    m_buffer = right->m_buffer.get();
}

StringRep16* StringRep16::caseMappedCopy(bool upper) {
    if (isEmpty())
        return this;
    GC* gc = GC::gcOf(this);
    StringRep16* copy = allocate(gc);
    copy->initSubstring(gc, this, 0, m_length);
    // Unicode's mapping of ASCII is the ASCII table's; legacy code-page
    // units go through it too.
    if (upper)
        wideToUpperCaseInPlace(copy->m_buffer);
    else
        wideToLowerCaseInPlace(copy->m_buffer);
    return copy;
}

void StringRep16::concat(ZarvoString16& a, const ZarvoString16& b) {
    StringRep16* left = a.record();
    StringRep16* right = b.record();
    if (right->isEmpty())
        return;
    if (left->isEmpty()) {
        a.setRecord(right);
        return;
    }
    StringRep16* chain = allocate(GC::gcOf(left));
    chain->initConcat(left, right);
    a.setRecord(chain);
}

void StringRep16::flatten() {
    if (m_prefix.get() == nullptr)
        return;
    char16_t* buffer = allocGCTextBuffer(GC::gcOf(this), m_length);
    buffer[m_length] = 0;
    // Each record of the chain owns the units from its prefix's length up to
    // its own; the record that ends the chain owns the start.
    for (StringRep16* record = this; record != nullptr; record = record->m_prefix) {
        const int32_t start = record->m_prefix.get() != nullptr ? record->m_prefix->m_length : 0;
        memcpy(buffer + start, record->m_buffer.get(), size_t(record->m_length - start) * sizeof(char16_t));
    }
    m_buffer = buffer;
    m_prefix = nullptr;
}

const char16_t* StringRep16::getUTF16() {
    flatten();
    return m_buffer;
}

double StringRep16::charCodeAt(int32_t index) {
    if (index < 0)
        return playerNaN();
    if (index >= m_length)
        return m_legacy ? 0 : playerNaN();
    return getUTF16()[index];
}

char* StringRep16::toUTF8Copy() {
    if (isEmpty())
        return nullptr;
    if (m_cachedUTF8 == nullptr)
        m_cachedUTF8 = utf16ToUtf8(getUTF16(), false);
    return playerStrDup(m_cachedUTF8);
}

char* StringRep16::toCStringCopy() {
    if (isEmpty())
        return nullptr;
    if (m_legacy)
        return wideToLegacyText(getUTF16(), 0, m_length);
    return toUTF8Copy();
}

int StringRep16::compare(StringRep16* a, StringRep16* b) {
    if (a == b)
        return 0;
    if (b == nullptr)
        return a->m_length;
    if (a->isEmpty())
        return b->isEmpty() ? 0 : 1;
    if (b->isEmpty())
        return -1;
    return compareTexts(a->getUTF16(), a->m_length, a->m_legacy, b->getUTF16(), b->m_length, b->m_legacy);
}

int StringRep16::compareUTF16(StringRep16* a, const char16_t* text, bool legacy) {
    const char16_t* units = a->getUTF16();
    if (text == units)
        return 0;
    if (text == nullptr)
        return -1;
    if (a->isEmpty())
        return text[0] != 0 ? 1 : 0;
    if (text[0] == 0)
        return -1;
    return compareTexts(units, a->m_length, a->m_legacy, text, wideStrLen(text), legacy);
}

void StringRep16::internLowerCase(StringRep16Host& host) {
    const char16_t* units = getUTF16();
    bool lowerAscii = true;
    for (int32_t i = 0; i < m_length && lowerAscii; i++)
        lowerAscii = units[i] < 0x80 && !(units[i] >= u'A' && units[i] <= u'Z');
    if (lowerAscii) {
        m_folded = this;
        return;
    }
    const ZarvoString16 lower = ZarvoString16(this).toLowerCase();
    StringRep16* interned = host.internName(lower.record());
    interned->m_folded = interned;
    m_folded = interned;
}

bool StringRep16::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_folded);
    gc->markReachable(m_buffer);
    gc->markReachable(m_prefix);
    return false;
}

StringRep16::~StringRep16() {
    systemFree(m_cachedUTF8);
}
