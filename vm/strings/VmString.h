// Nerith::String: the one string type of the script VM. Every script string
// value, interned name, error message and property name is one.
//
// A string is an immutable sequence of UTF-16 code units, stored 8 bits wide
// (Latin-1, units 0..255) or 16 bits wide, in one of three ways:
//   owning     the buffer is a collected, pointer-free block that this string
//              allocated; spare room after the text serves in-place appends
//   static     the buffer belongs to someone else and outlives the string
//              (program constants, byte-code data, caller text)
//   dependent  a range of its master's buffer (substrings, in-place appends);
//              the master is never itself dependent
// Creation picks the narrowest width that holds the text; substrings share
// their master's buffer; concatenation extends a buffer in place when the
// string being extended is the last one appended to it, so building a string
// piece by piece runs in amortised linear time.
//
// Strings are collected, reference-counted, exactly traced and finalized. The
// VM core keeps the empty string and the 128 one-unit ASCII strings in a
// SharedStrings record; every operation that may produce one of them takes
// that record (or null: then nothing is shared).
//
// Implemented in:
//   VmString.cpp        the object: the three storage kinds, tracing, storage
//                       changes
//   VmStringCreate.cpp  creation from 8-bit, UTF-16 and UTF-8 text
//   VmStringDerive.cpp  substrings, concatenation, case mapping
//   VmStringSearch.cpp  comparison and search
//   VmStringIndex.cpp   hashing and the array-index tests of property names
//   VmStringScriptMethods.cpp  the natives of the script class String
//
// Not here yet: conversion to a number and writing to a TextWriter (they
// arrive with the number conversions and the text writer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/values/TaggedValue.h"
#include "vm/values/VmRCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class SharedStrings;

class String final : public VmRCObject {
public:
    // Storage width of the code units; creators also accept kWidthAuto.
    enum Width : int32_t { kWidthAuto = -1, kWidth8 = 0, kWidth16 = 1 };
    enum Kind : uint32_t { kOwning = 0, kStatic = 1, kDependent = 2 };

    // ---- The flags word ----
    static constexpr uint32_t kWidthBit = 1u << 0;
    static constexpr uint32_t kKindShift = 1;
    static constexpr uint32_t kKindMask = 3u << kKindShift;
    static constexpr uint32_t kSevenBit = 1u << 3;          // 8-bit, every unit below 128
    static constexpr uint32_t kInterned = 1u << 4;          // the intern table's copy
    static constexpr uint32_t kNotSmallIndex = 1u << 5;     // not a canonical decimal below 2^28
    static constexpr uint32_t kNotIndex = 1u << 6;          // not an array index
    static constexpr uint32_t kSmallIndexCached = 1u << 7;  // the master word holds the small index
    static constexpr uint32_t kIndexCached = 1u << 8;       // the master word holds the array index
    static constexpr uint32_t kCharsLeftShift = 9;          // owning: spare units after the used part
    static constexpr uint32_t kMaxCharsLeft = 0x7FFFFFu;

    // Largest array index (2^32 - 2) and the bound of small indexes, which
    // are also the VM's integer values.
    static constexpr uint32_t kMaxIndex = 0xFFFFFFFEu;
    static constexpr uint32_t kSmallIndexLimit = 1u << 28;

    // The most units a string holds. Code that sums the size of a result
    // first checks the sum, in 64 bits, with checkedLength.
    static constexpr int64_t kMaxLength = INT32_MAX;
    // `length` when a string may have it, else the heap's too-large abort.
    static int32_t checkedLength(int64_t length);

    // ---- Creation ----
    // `length` -1 means up to the terminating 0 unit; an absent text is the
    // empty text. Text is read after allocations, so text inside another
    // string needs that string kept alive by the caller. Lengths and sizes
    // that do not fit a positive 32-bit integer take the heap's too-large
    // abort.

    // An owning string of `length` units of `width` (kWidth8 or kWidth16)
    // with room for `extra` more; copies `text` when given, else the caller
    // fills writableUnits(). sevenBit is taken only for 8-bit strings.
    static String* createDynamic(TXgc::GC* gc, const void* text, int32_t length, Width width, bool sevenBit,
                                 int32_t extra = 0);
    // From 8-bit (Latin-1) text. Width 1 gives a widened owning copy; else the
    // shared strings, then a static string on the caller's text when isStatic,
    // else an owning 8-bit copy.
    static String* createLatin1(TXgc::GC* gc, const SharedStrings* shared, const char* text,
                                int32_t length = -1, Width width = kWidthAuto, bool isStatic = false);
    // From UTF-16 text. Null when width 0 is asked for text that needs 16
    // bits, or in strict mode when a lead surrogate is unpaired.
    static String* createUTF16(TXgc::GC* gc, const SharedStrings* shared, const char16_t* units,
                               int32_t length = -1, Width width = kWidthAuto, bool isStatic = false,
                               bool strict = false);
    // From UTF-8 text. Null in strict mode on malformed input, and when width
    // 0 is asked for text that needs 16 bits. Lenient mode takes every byte
    // that does not start a valid sequence as the Latin-1 unit of its value.
    static String* createUTF8(TXgc::GC* gc, const SharedStrings* shared, const char* bytes,
                              int32_t length = -1, Width width = kWidthAuto, bool isStatic = false,
                              bool strict = false);

    // ---- Derived strings (VmStringDerive.cpp) ----
    // [start, end) clamped to the string; shares this string's buffer.
    String* substring(const SharedStrings* shared, int32_t start, int32_t end);
    // `count` units from `start`; negative values count from the end.
    String* substr(const SharedStrings* shared, int32_t start, int32_t count);
    // [start, end); negative values count from the end.
    String* slice(const SharedStrings* shared, int32_t start, int32_t end);
    // This string followed by `count` units of `width`. `source` is the string
    // the units belong to, if any: it is kept alive while the result is made.
    String* appendChars(const SharedStrings* shared, const String* source, const void* units, int32_t count,
                        Width width);
    String* append(const SharedStrings* shared, String* other);
    static String* concatStrings(const SharedStrings* shared, String* left, String* right);
    // This string with [start, end) (clamped) replaced by `replacement`,
    // made in one buffer of the result's size.
    String* replaceRange(const SharedStrings* shared, int32_t start, int32_t end, String* replacement);
    // Every unit through `map`; this string itself when no unit changes.
    String* caseMap(char16_t (*map)(char16_t));
    String* toUpperCase();
    String* toLowerCase();

    // ---- Representation ----
    int32_t length() const { return m_length; }
    Width width() const { return Width(m_flags & kWidthBit); }
    bool is8Bit() const { return (m_flags & kWidthBit) == 0; }
    Kind kind() const { return Kind((m_flags & kKindMask) >> kKindShift); }
    bool isDependent() const { return kind() == kDependent; }
    bool isSevenBit() const { return (m_flags & kSevenBit) != 0; }
    bool isInterned() const { return (m_flags & kInterned) != 0; }
    // Set by the intern table when this string becomes the canonical copy.
    void setInterned() { m_flags |= kInterned; }
    // The table dropped this string; a later intern of its text makes a new one.
    void clearInterned() { m_flags &= ~kInterned; }
    uint32_t flags() const { return m_flags; }
    int32_t charsLeft() const { return int32_t(m_flags >> kCharsLeftShift); }
    // The master of a dependent string, else null.
    String* getMaster() const { return isDependent() ? reinterpret_cast<String*>(m_master) : nullptr; }
    // The first unit of the text, wherever it is stored.
    const void* rawUnits() const;
    const uint8_t* latin1Units() const { return static_cast<const uint8_t*>(rawUnits()); }
    const char16_t* utf16Units() const { return static_cast<const char16_t*>(rawUnits()); }
    // The buffer of a new owning string, for the code that fills it.
    void* writableUnits() { return reinterpret_cast<void*>(m_buffer); }
    // The unit at i (0 <= i < length).
    char16_t charAt(int32_t i) const { return is8Bit() ? latin1Units()[i] : utf16Units()[i]; }
    // The string's tagged value (string tag 2).
    uintptr_t toValue() const override { return reinterpret_cast<uintptr_t>(this) | 2; }
    // The object plus the usable size of an owning buffer.
    size_t memorySize() const;

    // ---- Comparison and search (VmStringSearch.cpp) ----
    // Compares this string with `other` from `start`, over at most `limit`
    // units of `other` when 0 < limit: the difference of the first differing
    // units (other's minus this one's), else 1, 0 or -1 as `other`'s compared
    // length is greater, equal or smaller; -1 when `start` is at or beyond
    // the end of `other` (0 when both strings are empty).
    int32_t compare(const String* other, int32_t start = 0, int32_t limit = 0) const;
    bool equals(const String* other) const;
    static bool equalsNullSafe(const String* a, const String* b);
    bool equalsLatin1(const char* text, int32_t length = -1) const;
    bool equalsUTF16(const char16_t* units, int32_t length) const;
    int32_t indexOf(const String* pattern, int32_t start = 0) const;
    int32_t lastIndexOf(const String* pattern, int32_t start = INT32_MAX) const;
    // First occurrence lying wholly within [start, end).
    int32_t indexOfLatin1(const char* text, int32_t length, int32_t start, int32_t end) const;
    int32_t indexOfCharCode(char16_t unit, int32_t start, int32_t end) const;
    bool matchesLatin1(const char* text, int32_t length, int32_t position) const;
    // Both sides through unicodeToUpper.
    bool matchesLatin1NoCase(const char* text, int32_t length, int32_t position) const;
    // Every unit is tab, line feed, carriage return or space.
    bool isWhitespace() const;

    // ---- Hashing and index tests (VmStringIndex.cpp) ----
    // The hash depends only on the code units, never on the storage width, so
    // the intern table finds 8-bit text, UTF-16 text and decimal integers
    // without making a string first. A string keeps its hash once computed:
    // names are hashed on every table lookup.
    int32_t hash() const { return m_hash != 0 ? int32_t(m_hash) : computeHash(); }
    // The hash with every unit's effect spread over all 32 bits, for tables
    // that place a name by the low bits of its hash: the plain hash keeps
    // the early units of a name only in its high bits. Tables place names by
    // their text, never by their address, so that the order in which a table
    // holds names is the same in every run.
    uint32_t placementHash() const {
        // Fibonacci hashing: the high half of the product depends on every
        // bit of the hash.
        constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15u;
        return uint32_t((uint64_t(uint32_t(hash())) * kGoldenRatio) >> 32);
    }
    static int32_t hashLatin1(const char* bytes, int32_t count);
    static int32_t hashUTF16(const char16_t* units, int32_t count);
    // The hash of the decimal text of u.
    static int32_t hashUint(uint32_t u);
    // True with the value when the string is an array index (canonical
    // decimal up to 2^32 - 2). Answers are cached in the flags.
    bool parseIndex(uint32_t& value);
    // The integer tagged value of a canonical decimal below 2^28, else 0.
    uintptr_t toIndexValue();

    // ---- Storage changes (VmString.cpp) ----
    // Copies the text into a new owning buffer (static and dependent strings).
    void makeOwning();
    // Makes dependent strings, and static strings whose text lies in
    // [begin, begin + size), owning: called before that memory goes away.
    void detachFromBuffer(const void* begin, size_t size);
    // Makes a dependent string owning when it keeps alive much more text than
    // its own, so that a short name never pins a long text.
    void pruneDependent();

    // ---- Script methods of String (VmStringScriptMethods.cpp) ----
    // The natives the core library's glue binds on string receivers. They
    // work with the core of the calling thread. Positions are in code
    // units; the Number forms do their own conversions, the `_` forms take
    // integers the script side has converted.
    int32_t get_length();
    int32_t AS3_indexOf(String* s, double i);
    int32_t AS3_lastIndexOf(String* s, double i);
    String* AS3_charAt(double i);
    double AS3_charCodeAt(double i);
    // Code-unit order, no locale rules.
    int32_t AS3_localeCompare(TaggedValue other);
    String* AS3_slice(double start, double end);
    String* AS3_substring(double start, double end);
    String* AS3_substr(double start, double len);
    String* AS3_toLowerCase();
    String* AS3_toUpperCase();
    int32_t _indexOf(String* s, int32_t i);
    int32_t _lastIndexOf(String* s, int32_t i);
    String* _slice(int32_t start, int32_t end);
    String* _substring(int32_t start, int32_t end);
    // A length of INT32_MAX reaches the end of the string.
    String* _substr(int32_t start, int32_t len);

    // ---- Collector operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~String() override;

private:
    // Computes and keeps the hash.
    int32_t computeHash() const;
    friend class SharedStrings;
    friend class UTF8Text;

    String(uintptr_t buffer, String* master, int32_t length, uint32_t flags);

    static String* createStatic(TXgc::GC* gc, const void* text, int32_t length, Width width, bool sevenBit);
    static String* createDependent(TXgc::GC* gc, String* master, uintptr_t byteOffset, int32_t length,
                                   uint32_t flags);
    static String* emptyString(TXgc::GC* gc, const SharedStrings* shared);

    // Offset of this string's first unit within its owner's buffer, in units.
    int32_t startInOwner() const { return isDependent() ? int32_t(m_buffer >> width()) : 0; }
    // Owning strings: the units in use (own text plus in-place appends).
    int32_t usedUnits() const;
    void setCharsLeft(int32_t units) {
        m_flags = (m_flags & ((1u << kCharsLeftShift) - 1)) | uint32_t(units) << kCharsLeftShift;
    }
    // An 8-bit string found to hold only ASCII units.
    void noteSevenBit() { m_flags |= kSevenBit; }
    // Whether the cache bits may use the master word.
    bool canCacheIndex() const { return !isDependent(); }

    // The hash of the text, 0 until computed (text whose hash is 0 is just
    // hashed again). It sits first so that it fills the padding after the
    // counted header instead of growing the string.
    mutable uint32_t m_hash;
    // Owning and static: address of the first unit. Dependent: byte offset
    // within the master's buffer.
    uintptr_t m_buffer;
    // Dependent: the master (a counted reference). Otherwise the cached index
    // while kSmallIndexCached or kIndexCached is set, else 0.
    uintptr_t m_master;
    int32_t m_length;
    uint32_t m_flags;
};

}  // namespace Nerith
