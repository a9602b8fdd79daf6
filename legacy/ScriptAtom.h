// ScriptAtom: every value of the legacy script model is one machine word.
// The low three bits are the tag, the rest the payload:
//
//   tag  meaning       payload
//   0    integer       the value shifted left by 3 (29-bit signed; word 0 is 0)
//   1    number        address of an 8-byte collected record holding a double
//   2    special       the whole word: 2 undefined, 10 null, 18 false, 50 true
//   3    movie clip    address of the ScriptObjectHandle of the clip's object
//   4    string        address of a StringRep16
//   5    name          address of an interned StringRep16 (the name table's)
//   6    object        address of a ScriptObject (reference counted)
//   7    bound value   address of a VariableBox (reference counted)
//
// A pointer tag with address 0 holds no record: every test for a record is
// whether the word is above 7.
//
// Every inspection first unwraps a bound value (tag 7 reads as the value in
// its box) and classifies the result into a kind: the tag for tags 0, 1, 3,
// 4, 5 and 6, the low five bits of the word for tag 2 (2 undefined, 10 null,
// 18 boolean; true is the boolean with bit 5 set).
//
// A plain ScriptAtom owns nothing: it lives on the stack, in argument
// vectors and on the player's value stacks. A field of a collected object is
// an RCScriptAtom, which counts its object and box references.
//
// The integer range stays the 29 bits of the 32-bit design on this host:
// where numbers are boxed is visible to scripts.
#pragma once

#include <cstdint>

class LegacyHost;
class ScriptObject;
class ScriptObjectHandle;
class ScriptThread;
class StringRep16;
class VariableBox;
class ZarvoString;

namespace TXgc {
class GCBase;
}

class ScriptAtom {
public:
    enum Tag : uintptr_t {
        kTagInteger = 0,
        kTagNumber = 1,
        kTagSpecial = 2,
        kTagMovieClip = 3,
        kTagString = 4,
        kTagName = 5,
        kTagObject = 6,
        kTagBound = 7,
    };
    // What a value is once a bound value is unwrapped.
    enum Kind : uint32_t {
        kKindInteger = 0,
        kKindNumber = 1,
        kKindUndefined = 2,
        kKindMovieClip = 3,
        kKindString = 4,
        kKindName = 5,
        kKindObject = 6,
        kKindNull = 10,
        kKindBoolean = 18,
    };
    static constexpr uintptr_t kTagMask = 7;
    static constexpr uintptr_t kUndefinedWord = 2;
    static constexpr uintptr_t kNullWord = 10;
    static constexpr uintptr_t kFalseWord = 18;
    static constexpr uintptr_t kTrueWord = 50;
    static constexpr int32_t kIntegerMin = -(1 << 28);
    static constexpr int32_t kIntegerMax = (1 << 28) - 1;

    constexpr ScriptAtom() = default;
    constexpr explicit ScriptAtom(uintptr_t word) : m_word(word) {}

    static constexpr ScriptAtom undefined() { return ScriptAtom(kUndefinedWord); }
    static constexpr ScriptAtom null() { return ScriptAtom(kNullWord); }
    static constexpr ScriptAtom boolean(bool value) { return ScriptAtom(value ? kTrueWord : kFalseWord); }
    static constexpr bool fitsInteger(int64_t value) { return value >= kIntegerMin && value <= kIntegerMax; }
    // A value inside the integer range only.
    static constexpr ScriptAtom integer(int32_t value) { return ScriptAtom(uintptr_t(intptr_t(value)) << 3); }
    // Tag 4 or 5 on a record, tag 6 on an object: no checks, no counting.
    static ScriptAtom ofString(StringRep16* record);
    static ScriptAtom ofName(StringRep16* record);
    static ScriptAtom ofObject(ScriptObject* object);

    // ---- The word ----
    constexpr uintptr_t word() const { return m_word; }
    constexpr Tag tag() const { return Tag(m_word & kTagMask); }
    // Tags 1 and 3 to 7 with an address.
    constexpr bool holdsRecord() const {
        return m_word > kTagMask && tag() != kTagInteger && tag() != kTagSpecial;
    }
    // Tags 6 and 7 with an address: the records that are reference counted.
    constexpr bool holdsCountedRecord() const { return m_word > kTagMask && tag() >= kTagObject; }
    friend constexpr bool operator==(ScriptAtom a, ScriptAtom b) { return a.m_word == b.m_word; }

    // ---- Inspection (each unwraps a bound value first) ----
    ScriptAtom unwrapped() const;
    Kind kind() const;
    bool isUndefined() const { return kind() == kKindUndefined; }
    bool isNull() const { return kind() == kKindNull; }
    bool isBoolean() const { return kind() == kKindBoolean; }
    bool isNumber() const { return kind() <= kKindNumber; }
    bool isString() const { return kind() == kKindString || kind() == kKindName; }
    bool isObject() const { return kind() == kKindObject; }
    bool isMovieClip() const { return kind() == kKindMovieClip; }
    // A name with text.
    bool isName() const;
    // The record address with the tag cleared.
    void* getPointer() const;
    // Kinds 0 and 1: the value; other kinds must not be asked.
    double getNumber() const;
    // Tag 0's payload.
    int32_t integerValue() const { return int32_t(intptr_t(unwrapped().m_word) >> 3); }
    bool booleanValue() const { return unwrapped().m_word > 31; }
    // The records of the kinds, or null for another kind.
    ScriptObject* objectValue() const;
    StringRep16* stringRecord() const;
    ScriptObjectHandle* clipHandle() const;
    // The box of a tag-7 word (not unwrapped), else null.
    VariableBox* box() const;
    // Kind 3: the handle's object (with the access check), then its
    // timeline; kind 6: the object's timeline; else null.
    ScriptThread* getScriptThread() const;
    // The variable name of a bound value, else undefined.
    ScriptAtom getBoundName() const;
    // New texts (systemMalloc) of a string or name; an empty text for a word
    // of 7 or less; null for any other kind or when the allocator fails.
    char* toCStringCopy() const;
    char* toUtf8Copy() const;

    // ---- Construction (owns nothing, counts nothing) ----
    void copy(ScriptAtom other) { m_word = other.m_word; }
    void setUndefined() { m_word = kUndefinedWord; }
    void setNull() { m_word = kNullWord; }
    void setBool(bool value) { m_word = value ? kTrueWord : kFalseWord; }
    // An integer when the value fits 29 bits, else a number record.
    void setInt(LegacyHost* host, int32_t value);
    // An integer when the double is one that fits (-0 becomes 0), else a
    // number record.
    void setDouble(LegacyHost* host, double value);
    // A string record of the 8-bit text for the content version (UTF-8 from
    // 6 on, the system code page before; null or "" give the empty record).
    // For version 5 or below a null text leaves the atom unchanged.
    void setCString(LegacyHost* host, const char* text, int swfVersion);
    void setZarvoString(LegacyHost* host, const ZarvoString& text, int swfVersion);
    void setStringRep(StringRep16* record) { *this = ofString(record); }
    // Undefined for null or an object the running code may not access; the
    // movie clip of a timeline's object; else the object.
    void setObject(ScriptObject* object);
    // The movie clip of the timeline (its object and handle made on first
    // use).
    void setMovieClip(ScriptThread* timeline);
    void setNewObject(LegacyHost* host);
    void setNewArray(LegacyHost* host);

    // ---- Bound values ----
    // A name of kind 5 wraps the value in a new VariableBox of that name; any
    // other name unwraps a bound value.
    void setBoundName(LegacyHost* host, ScriptAtom name);

private:
    uintptr_t m_word = kUndefinedWord;
};

static_assert(sizeof(ScriptAtom) == sizeof(void*));
