// AvmCore: the one object that ties a running script VM together. It holds
// the collector the VM allocates from, the constant strings that every
// conversion returns, the shared NaN box, the compatibility flags that
// number conversion reads, and the random generator. There is one core per
// player.
//
// The core is a collector root covering itself (GCRoot(gc)), so it must be
// made with `new` (the fixed-size heap) and is scanned conservatively:
// everything it points to stays alive. The strings it holds are reference
// counted, and a root is not a counted holder, so the core also holds one
// counted reference to each of them. It is destroyed before its collector,
// on the thread that has entered that collector.
//
// The conversions between tagged values (TaggedValue.h) live here because
// the ones that allocate need the collector and the constant strings:
//   TaggedValueConversions.cpp  boxing, ToString, ToNumber, ToBoolean,
//                               ToInt32, typeof, the increment helpers
//   StringNumberConversion.h    numbers as VM strings and back
//
// Interning (InternTable.h, AvmCoreInterning.cpp): equal names are one string
// object, so the VM compares them by identity. The constant strings, the
// shared one-unit strings and the empty string are the first entries of the
// table. Entries do not keep their strings alive: before every sweep the
// core drops the ones the collector has not marked (maintainTables).
//
// Built so far, and what arrives later:
//   - Namespace interning (the namespace table, makeNamespace and the API
//     versions of URIs) arrives with the namespace type.
//   - currentCompatibilityFlags() answers the builtin code's flags record
//     (0 until set): the frame list that lets running code decide, the code
//     contexts and the per-version flag records arrive with frames.
//   - Table maintenance before a sweep handles the string table only: the
//     pool list, the namespace table, the regular-expression cache and the
//     sampler arrive with their types.
//   - Not here yet: the frame list and call stack, exception frames and the
//     pending exception, interrupts and stack limits, the configuration and
//     verbose switches, the console writer, the caches (bindings, metadata,
//     signatures, regular expressions), the domain manager and builtin pool,
//     namespaces (the public namespace and the 37 versioned ones), the
//     versioned-URI set, the builtin Traits table, the sampler, the
//     execution manager, the debugger, the virtual operations that the
//     player supplies, the toplevel, the collector's back pointer to its
//     core and the sweep callbacks, and the current core of a thread.
//   - Values of kinds whose types do not exist yet (script objects, whose
//     toString and defaultValue a conversion would call; namespaces, whose
//     URI it would read) stop the process with "not built yet" instead of
//     converting. The type tests against a Traits (isOfType and the
//     builtin-type tests) come with Traits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCEventHooks.h"
#include "memory/GCRoot.h"
#include "memory/TaggedSlot.h"
#include "vm/InternTable.h"
#include "vm/RandomGenerator.h"
#include "vm/SharedStrings.h"
#include "vm/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class CallFrameRecord;
class CallStackRecord;
class Exception;
class MethodInfo;
class Multiname;
class StackTrace;
class String;
class Traits;
class TryFrame;

// The constant strings of the core, in the order of their creation and
// interning. The names of the XML
// notifications, node kinds and Vector types are the texts script code sees.
enum CoreString : uint32_t {
    kStrConstructor,
    kStrUndefined,
    kStrNull,
    kStrTrue,
    kStrFalse,
    kStrToString,
    kStrToLocaleString,
    kStrValueOf,
    kStrValue,
    kStrLength,
    kStrObject,
    kStrBoolean,
    kStrVoid,
    kStrNumber,
    kStrString,
    kStrXml,
    kStrFunction,
    kStrGlobal,
    kStrCallee,
    kStrUri,
    kStrPrefix,
    // The shared NaN box is made here, between the two runs.
    kStrNeedsDxns,
    kStrVersion,
    kStrAnonymous,  // "<anonymous>": a plain string, never interned
    kStrLittleEndian,
    kStrBigEndian,
    kStrParent,
    kStrAttribute,
    kStrComment,
    kStrProcessingInstruction,
    kStrElement,
    kStrText,
    kStrAttributeAdded,
    kStrAttributeRemoved,
    kStrAttributeChanged,
    kStrNodeAdded,
    kStrNodeRemoved,
    kStrNodeChanged,
    kStrNamespaceAdded,
    kStrNamespaceRemoved,
    kStrNamespaceSet,
    kStrNameSet,
    kStrTextSet,
    kStrLocalName,
    kStrIndex,
    kStrInput,
    kStrEmptyCtor,
    kStrMathClass,
    kStrNumberClass,
    kStrAsterisk,
    kStrColon,
    kStrUnderscore,
    kStrXmlNamespaceUri,  // the URI bound to the prefix xml
    kStrZero,
    kStrClassSuffix,  // "Class$"
    kStrVectorNumber,
    kStrVectorInt,
    kStrVectorUint,
    kStrVectorAny,
    kStrExecPolicy,
    kStrOsr,
    kCoreStringCount,
};

// Worker states 0..9, whose names the core keeps as strings.
constexpr uint32_t kWorkerStateCount = 10;

// The core's random generator (Math.random). Seeded from the clock when the
// core is made; tests seed it for repeatable sequences.
class CoreRandomState {
public:
    explicit CoreRandomState(AvmCore* core);

    AvmCore* core() const { return m_core; }
    TRandomFast& generator() { return m_generator; }
    void seedForTesting(uint32_t seed) { seedRandom(m_generator, seed); }

private:
    AvmCore* m_core;
    TRandomFast m_generator;
};

class AvmCore : public TXgc::GCRoot {
public:
    // apiSeries: 0 for the player.
    explicit AvmCore(TXgc::GC* gc, int32_t apiSeries = 0);
    ~AvmCore() override;

    TXgc::GC* gc() const { return m_gc; }
    int32_t apiSeries() const { return m_apiSeries; }
    uint32_t apiSeriesBit() const { return m_apiSeriesBit; }

    // ---- Strings ----
    const SharedStrings* sharedStrings() const { return &m_shared; }
    String* emptyString() const { return m_shared.empty(); }
    String* constant(CoreString id) const { return m_constants[id]; }
    // "false" or "true" by the boolean payload (the constants themselves).
    String* booleanString(uint32_t payload) const { return m_constants[payload != 0 ? kStrTrue : kStrFalse]; }
    // The name of worker state 0..9 ("none" ... "exception").
    String* workerStateName(uint32_t state) const { return m_workerStateNames[state]; }

    // ---- Interning (AvmCoreInterning.cpp) ----
    // Each answers the canonical string of its text: the first string
    // interned with that text, which carries the interned bit. Text is
    // looked up before a string is made, so interning text that is already
    // interned allocates nothing.
    //
    // The string itself when it is interned or is the first of its text.
    String* internString(String* string);
    // Latin-1 text; a negative length reads up to the terminating 0.
    String* internCString(const char* text, int32_t length = -1);
    // NUL-terminated Latin-1 text that outlives the core: a new string
    // points at it instead of copying it.
    String* internCStringConstant(const char* text);
    // Null when strict and the text is malformed (see String::createUTF8).
    String* internStringUTF8(const char* text, int32_t length = -1, bool strict = false);
    // length -1 reads up to the terminating 0 unit.
    String* internStringUTF16(const char16_t* units, int32_t length = -1);
    // The units [start, end) of a string (clamped to it).
    String* internSlice(String* string, int32_t start, int32_t end);
    // The decimal text of the value.
    String* internInt(int32_t value);
    String* internUnsignedText(uint32_t value);
    // ToString of the number (normal form, precision 15).
    String* internNumberText(double value);
    // The interned form of valueToString(value).
    String* internValueString(TaggedValue value);
    // The interned string equal to a string taken from a string value.
    String* internStringValue(String* string) { return internString(string); }

    // Lookups that never add: the interned string, or null.
    String* lookupInternedUTF8(const char* text, int32_t length = -1);
    bool lookupInternedUnsignedText(uint32_t value, String*& interned);

    const InternTable& internTable() const { return m_interned; }

    // ---- Collection ----
    // Before every sweep: interned strings the collector has not marked
    // leave the table.
    void maintainTables();

    // ---- Numbers ----
    // The one box of NaN that undefined converts to.
    TaggedValue nanValue() const { return m_nanValue; }

    // ---- Compatibility flags ----
    // The flags of the running code (the kCompat... bits of
    // NumberConversion.h among them). Until frames exist this is the
    // builtin code's record.
    uint32_t currentCompatibilityFlags() const { return m_builtinCompatibilityFlags; }
    void setBuiltinCompatibilityFlags(uint32_t flags) { m_builtinCompatibilityFlags = flags; }

    // ---- Random numbers ----
    CoreRandomState& randomState() { return m_random; }

    // ---- Making tagged values (TaggedValueConversions.cpp) ----
    // Integral values in the 29-bit range become integers, everything else
    // (negative zero included) a new box.
    TaggedValue doubleToValue(double value);
    TaggedValue intToValue(int32_t value);
    TaggedValue uintToValue(uint32_t value);

    // ---- Reading tagged values: the ECMAScript conversions ----
    // Never null: null and undefined give the constants "null" and
    // "undefined".
    String* valueToString(TaggedValue value);
    // Null for null and undefined, else valueToString.
    String* stringOrNullOf(TaggedValue value);
    double valueToNumber(TaggedValue value);
    static bool valueToBoolean(TaggedValue value);
    static TaggedValue toBooleanValue(TaggedValue value) { return booleanValue(valueToBoolean(value)); }
    // ToInt32; ToUint32 is the same result read as unsigned.
    int32_t valueToInt32(TaggedValue value);
    // The value as a number kind: numbers unchanged, undefined the shared
    // NaN box.
    TaggedValue toNumberValue(TaggedValue value);
    // The constant "undefined", "boolean", "number", "string", "object",
    // "function" or "xml".
    String* typeofString(TaggedValue value);

    // ---- Increments of compiled code ----
    // A number kind plus d, as a number kind.
    TaggedValue addToNumber(TaggedValue number, int32_t d);
    // ToInt32 of the value plus d, with 32-bit wrap-around.
    TaggedValue addToInt32(TaggedValue value, int32_t d);

    // ---- Stores into collected objects ----
    // The only way a tagged value is written into a field of a collected
    // object: counted kinds hold a reference, and a word naming any
    // collected object (a double box too) regreys a black container while
    // the collector marks. One barrier serves the collector's containers and
    // the VM: these delegate to memory/TaggedSlot.h.
    static void valueWriteBarrier(TXgc::GC* gc, const void* container, TaggedValue* slot, TaggedValue value) {
        TXgc::taggedWriteBarrier(gc, container, slot, value);
    }
    // For a slot that holds no value yet.
    static void valueWriteBarrierInit(TXgc::GC* gc, const void* container, TaggedValue* slot,
                                      TaggedValue value) {
        TXgc::taggedWriteBarrierInit(gc, container, slot, value);
    }
    // Releases the slot's value and leaves 0.
    static void valueWriteBarrierClear(TaggedValue* slot) { TXgc::taggedRelease(slot, 0); }
    // Release each of n slots, leaving 0 or the null object.
    static void releaseValuesToZero(TaggedValue* slots, size_t n);
    static void releaseValuesToNull(TaggedValue* slots, size_t n);


    // ---- Errors and exceptions (AvmCoreErrors.cpp, AvmCoreExceptions.cpp) ----
    // Message texts. The base message is "Error #" and the id; the
    // VM's own text follows (": " and the text) only while a debugger is
    // attached. The player replaces getErrorMessage with its own table.
    virtual String* getErrorMessage(int32_t id);
    // The language row of the message table; -1 (unset) becomes 0 on first use.
    virtual int32_t messageLanguage();
    // The template of getErrorMessage(id) with "%1".."%3" replaced by the
    // arguments (a missing one writes nothing).
    String* formatErrorMessage(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                               String* arg3 = nullptr);
    // Argument makers: each gives the empty string for a null input.
    String* errorArgFromValue(TaggedValue value);
    String* errorArgFromMultiname(const Multiname* name);
    String* errorArgFromMethod(MethodInfo* method);
    String* errorArgFromCString(const char* utf8);
    String* errorArgFromTraits(Traits* traits);

    // Throwing. Each unwinds to the innermost TryFrame as a C++ exception
    // (the empty marker ScriptThrow); the Exception record itself stays in
    // pendingException(), where the collector sees it.
    [[noreturn]] void throwValue(TaggedValue value);
    [[noreturn]] void throwException(Exception* exception);
    // The debugger's question: would a handler between here and the
    // outermost frame take this exception?
    bool throwWouldBeCaught(Exception* exception);
    // A trace of the running methods, or null when none is kept.
    StackTrace* captureStackTrace();

    Exception* pendingException() const { return m_pendingException; }
    void setPendingException(Exception* exception) { m_pendingException = exception; }
    TryFrame* innermostTryFrame() const { return m_tryFrameHead; }
    void setInnermostTryFrame(TryFrame* frame) { m_tryFrameHead = frame; }
    CallFrameRecord* frameListHead() const { return m_frameListHead; }
    void setFrameListHead(CallFrameRecord* record) { m_frameListHead = record; }
    CallStackRecord* callStackHead() const { return m_callStackHead; }
    void setCallStackHead(CallStackRecord* record) { m_callStackHead = record; }

    // Hooks of the embedder around exception frames: the first frame of an
    // entry into script is pushed, and a frame's catch path has begun.
    virtual void outermostTryEntered() {}
    virtual void catchEntered(int32_t catchAction) { (void)catchAction; }

    // Whether a debugger is attached (none until the debugger exists), and
    // whether every throw reaches it rather than only uncaught ones.
    bool debuggerAttached() const { return m_debuggerAttached; }
    void setDebuggerAttachedForTesting(bool attached) { m_debuggerAttached = attached; }
    bool reportEveryException() const { return m_reportEveryException; }

private:
    // Tells the core about the collection phases it keeps tables for.
    class SweepHooks : public TXgc::GCEventHooks {
    public:
        explicit SweepHooks(AvmCore* core);
        void presweep() override;

    private:
        AvmCore* const m_core;
    };

    TaggedValue allocateDoubleBox(double value);
    // Stores a string that a probe answered `slot` for (the table being at
    // `changes` then) as the canonical copy of its text.
    String* addInterned(String* string, uint32_t slot, uint32_t changes);
    // A constant string, with the core's counted reference.
    String* makeConstant(const char* text);

    TXgc::GC* const m_gc;
    const int32_t m_apiSeries;
    const uint32_t m_apiSeriesBit;
    SharedStrings m_shared;
    // After the strings it may hold, before the hooks that maintain it.
    InternTable m_interned;
    SweepHooks m_sweepHooks;
    String* m_constants[kCoreStringCount] = {};
    String* m_workerStateNames[kWorkerStateCount] = {};
    TaggedValue m_nanValue = 0;
    uint32_t m_builtinCompatibilityFlags = 0;
    CoreRandomState m_random;
    // Exception and frame state (see the errors section above).
    Exception* m_pendingException = nullptr;
    TryFrame* m_tryFrameHead = nullptr;
    CallFrameRecord* m_frameListHead = nullptr;
    CallStackRecord* m_callStackHead = nullptr;
    int32_t m_messageLanguage = -1;
    bool m_debuggerAttached = false;
    bool m_reportEveryException = false;
};

// ECMAScript ToInt32: the integer congruent to the truncated value modulo
// 2^32 in -2^31 .. 2^31-1; NaN and the infinities give 0.
int32_t toInt32FromDouble(double value);

}  // namespace Nerith
