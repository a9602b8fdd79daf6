// StringRep16: the collected record of a UTF-16 text that the player keeps
// for legacy script values, member names, text-field content and URL
// variables. Concatenation takes constant time: it makes a chain record
// whose own units are the right-hand text and whose prefix is the left-hand
// record; the first read joins the chain into one buffer (flattening).
//
// A record also knows whether its text came from legacy content (SWF
// version 5 or below), whose 8-bit text is the system code page packed one
// byte a unit rather than decoded. A record is immutable apart from its
// caches: the buffer and prefix change once when it flattens, the folded
// form and the UTF-8 copy are made once.
//
// Records live in the player's collector; hold them on the stack, in roots
// or in barriered fields (ZarvoString16 is such a field).
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace Nerith {
class String;
}
namespace TXgc {
class GC;
}

class StringRep16;
class ZarvoString16;

// What records need of their player: the collector that owns them, the
// shared empty record and the name table. The player implements it.
class StringRep16Host {
public:
    virtual TXgc::GC* recordCollector() const = 0;
    // Every empty text is this record.
    virtual StringRep16* emptyRecord() const = 0;
    // The record of the name table's entry for this text, entered when new.
    virtual StringRep16* internName(StringRep16* text) = 0;

protected:
    ~StringRep16Host() = default;
};

class StringRep16 : public TXgc::GCObject {
public:
    // Zeroed, traced exactly and finalized (its UTF-8 copy is plain memory).
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // ---- Making records ----
    // A new empty record: the player makes its shared one with it.
    static StringRep16* createEmptyRecord(TXgc::GC* gc);
    static StringRep16* emptyString(const StringRep16Host& host);
    // 8-bit text: UTF-8 from SWF version 6 on (a cut sequence ends it),
    // packed system code page text before. Null or "" gives the empty
    // record.
    static StringRep16* fromCString(const StringRep16Host& host, const char* text, int swfVersion);
    static StringRep16* fromVmString(const StringRep16Host& host, Nerith::String* string);
    // The whole NUL-terminated text, or at most `count` units of it.
    static StringRep16* fromUTF16(const StringRep16Host& host, const char16_t* text, int swfVersion);
    static StringRep16* fromUTF16N(const StringRep16Host& host, const char16_t* text, int32_t count,
                                   int swfVersion);
    // In place on a: a's text followed by b's. Both non-empty make a chain
    // record; an empty side gives the other record unchanged.
    static void concat(ZarvoString16& a, const ZarvoString16& b);

    // ---- Reading ----
    int32_t length() const { return m_length; }
    bool isLegacy() const { return m_legacy; }
    bool isEmpty() const { return m_length == 0; }
    bool isFlat() const { return m_prefix.get() == nullptr; }
    StringRep16* folded() const { return m_folded; }
    // The NUL-terminated units, after flattening.
    const char16_t* getUTF16();
    // NaN for a negative index; at or past the end 0 for a legacy record and
    // NaN otherwise; else the unit.
    double charCodeAt(int32_t index);
    // New copies (systemMalloc), null for an empty record: the UTF-8 form
    // (cached in the record), or for a legacy record its code-page bytes.
    char* toUTF8Copy();
    char* toCStringCopy();

    // ---- Comparison: 0 means equal ----
    // A legacy and a non-legacy record are equal only on ASCII text.
    static int compare(StringRep16* a, StringRep16* b);
    // The same rules against raw units; the record's own buffer gives 0, a
    // null text -1.
    static int compareUTF16(StringRep16* a, const char16_t* text, bool legacy);

    // Sets `folded` to the interned lower-case form of the text (the record
    // itself when already lower-case ASCII).
    void internLowerCase(StringRep16Host& host);

    // A name whose text reads as a decimal integer keeps the number, so
    // that array members are found by index without parsing the name.
    bool hasArrayIndex() const { return m_hasArrayIndex; }
    int32_t arrayIndex() const { return m_arrayIndex; }
    void setArrayIndex(int32_t index) {
        m_arrayIndex = index;
        m_hasArrayIndex = true;
    }

    // Joins a chain into one buffer; nothing for a flat record.
    void flatten();

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~StringRep16() override;

private:
    friend class ZarvoString16;

    StringRep16() = default;
    static StringRep16* allocate(TXgc::GC* gc);
    // count = the smaller of the text's length and `count`.
    void initFromUTF16(TXgc::GC* gc, const char16_t* text, int32_t count, bool legacy);
    // `count` units of the source from `first`, flat.
    void initSubstring(TXgc::GC* gc, StringRep16* source, int32_t first, int32_t count);
    // left's text followed by right's: right's buffer is shared, nothing is
    // copied.
    void initConcat(StringRep16* left, StringRep16* right);
    // A new record of the text in upper or lower case; an empty record is
    // its own copy.
    StringRep16* caseMappedCopy(bool upper);

    // The record's own units (NUL-terminated); for a chain record only its
    // right-hand part, a buffer shared with the right-hand record.
    TXgc::GCMember<char16_t> m_buffer;
    // Everything before `m_buffer`'s units; null for a flat record.
    TXgc::GCMember<StringRep16> m_prefix;
    // The interned lower-case form, once asked for.
    TXgc::GCMember<StringRep16> m_folded;
    char* m_cachedUTF8 = nullptr;
    // Units of the whole text, the prefix's included.
    int32_t m_length = 0;
    int32_t m_arrayIndex = 0;
    bool m_legacy = false;
    bool m_hasArrayIndex = false;
};
