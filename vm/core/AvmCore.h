// AvmCore: the one object that ties a running script VM together. It holds
// the collector the VM allocates from, the configuration and verbose
// switches, the console, the constant strings that every conversion
// returns, the intern tables of strings and namespaces, the list of frames
// of running compiled code, the interrupt and stack-limit state, the caches
// of type information, and the operations through which the embedding
// player supplies what the VM cannot decide alone. There is one core per
// player; the player's core derives from this class and supplies the pure
// operations.
//
// The core is a collector root covering itself (GCRoot(gc)), so it must be
// made with `new` (the fixed-size heap) and is scanned conservatively:
// everything it points to stays alive. The strings and namespaces it holds
// are reference counted, and a root is not a counted holder, so the core
// also holds one counted reference to each of them. It is destroyed before
// its collector, on the thread that has entered that collector.
//
// The members are implemented in several files:
//   AvmCore.cpp                 construction, destruction, table maintenance
//   AvmCoreConfiguration.cpp    verbose switches, console, caches
//   AvmCoreFrames.cpp           the frame list: what the running code is
//   AvmCoreInterrupts.cpp       interrupts, stack limits, the current core
//   AvmCoreInterning.cpp        the string intern table
//   AvmCoreNamespaces.cpp       making and interning namespaces
//   AvmCoreStrings.cpp          string makers
//   AvmCoreLoading.cpp          the core library block, the first global
//                               environment, loading further blocks
//   TaggedValueConversions.cpp  boxing, ToString, ToNumber, ToBoolean,
//                               ToInt32, typeof, the increment helpers
//   StringNumberConversion.h    numbers as VM strings and back
//
// Interning (InternTable.h, NamespaceInternTable.h): equal names are one
// object, so the VM compares them by identity. The constant strings, the
// shared one-unit strings and the empty string are the first entries of the
// string table; the public namespaces the first of the namespace table.
// Entries do not keep their objects alive: before every sweep the core
// drops the ones the collector has not marked (maintainTables).
//
// Built so far, and what arrives later:
//   - The frame list is walked for the running code: a method frame answers
//     through its environment (its pool's API version, its scope chain's
//     default XML namespace); a code-context record (CodeContext) stops the
//     process with "not built yet" where its type would have to be read.
//   - Verbose-only rules are parsed into method selectors, which select a
//     method by its number, its printed name or a pattern over it. The words "sweep" and "occupancy" of the verbose option
//     are recognised, but the collector keeps no such reports to switch on.
//   - Interrupts: time-outs and termination requests; builtin methods defer
//     them. A safepoint request (kind 3) parks the thread at its safepoint
//     (vm/threads) until the requester's task has run.
//   - Namespaces from values: a QName value and the XML-name check of an
//     explicit prefix are not built yet.
//   - Errors: messages, argument makers, exception records and frames are
//     here; an error object of a given class is raised through the
//     toplevel (Toplevel::throwErrorOfClass).
//   - The object model's records: the builtin Traits record, the execution
//     manager (made when the core library block is loaded) and the domain
//     manager (made with the core).
//   - Loading: the core library block with its bindings, the first global
//     environment over it, and further blocks, each handing back its main
//     script. There is no code context yet (the pool environments have
//     none), no debugger to tell of new pools and no sampler record around
//     the creation of the first environment.
//   - The sampler (vm/sampler/), when one watches the core; the embedder
//     makes its own through its create-sampler hook (initSampler).
//   - The debugger, which the embedder makes through its create-debugger
//     hook (initDebugger).
//   - Not here yet: the
//     optional companion, the regular-expression cache and the native stack
//     check of its engine, the isolate reference, the pool list (and its
//     step of table maintenance), the weak-reference list and the list of
//     domain environments, the shared empty array, the printed names of
//     methods, and the current-core cell of the player.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/GCEventHooks.h"
#include "memory/GCRoot.h"
#include "memory/TaggedSlot.h"
#include "memory/UnmanagedPointerList.h"
#include "vm/values/BoundedCache.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/strings/InternTable.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceInternTable.h"
#include "vm/numbers/RandomGenerator.h"
#include "vm/strings/SharedStrings.h"
#include "vm/values/TaggedValue.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/TraitsKinds.h"
#include "vm/core/RegExpCache.h"
#include "vm/core/VerboseOptions.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class CallFrameRecord;
class CallStackRecord;
class CodeContext;
class DispatchTable;
class Domain;
class Isolate;
class DomainEnv;
class DomainManager;
class ExecutionManager;
class Exception;
class MethodEnv;
class MethodInfo;
class Multiname;
class NamespaceSet;
class NativeBindingInstaller;
class Sampler;
class Debugger;
class PlainValueHashtableHolder;
class PoolBytes;
class PoolEnv;
class PoolObject;
class ScriptEnvironment;
class StackTrace;
class String;
class Toplevel;
class Traits;
class TryFrame;
struct AbcParseEnvironment;
struct AotAbcDescriptor;
struct AotAbcDescriptorTable;
struct CoreLibraryHooks;
struct NativeClassEntry;
struct NativeMethodEntry;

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

// The configuration block. The execution manager keeps a pointer to it when
// it is made, so a change here affects the methods prepared afterwards.
struct CoreConfiguration {
    uint32_t verbose = 0;                    // kVerbose... flags (VerboseOptions.h)
    const char* verboseOnlyRules = nullptr;  // comma-separated method selectors, or none
    bool reserved0 = true;
    bool reserved1 = true;
    uint32_t noOsr = 0;  // the player copies it from its own configuration
    uint32_t osrThreshold = 0;
    bool osrEnabled = true;
    uint32_t reserved2 = 0;
    uint32_t reserved3 = 0;
    bool playerSet = false;  // the player sets it
    bool verifyAll = false;
    bool verifyOnly = false;
    uint32_t reserved4 = 0;
};

// What a pending interrupt asks of the running script.
enum InterruptKind : int32_t {
    kNoInterrupt = 0,
    kScriptTimeoutInterrupt = 1,  // from the player's time-out thread
    kTerminationInterrupt = 2,    // another worker terminates this one
    kSafepointInterrupt = 3,      // the worker machinery needs every thread parked
};

// The core library block as its generated glue gives it: what
// initBuiltinPool binds. The tables end with index -1. `hooks`: what the
// VM calls of the library (CoreLibraryHooks.h); a block without them
// serves a core that uses none of the library's classes.
struct BuiltinBlockBinding {
    AotAbcDescriptor* descriptor;
    const NativeMethodEntry* methods;
    const NativeClassEntry* classes;
    uint32_t methodCount;
    uint32_t classCount;
    const CoreLibraryHooks* hooks = nullptr;
};

// The sizes of the core's caches at start; 0 means no limit.
constexpr int32_t kBindingsCacheSize = 32;
constexpr int32_t kMetadataCacheSize = 1;
constexpr int32_t kSignatureCacheSize = 32;

class AvmCore : public TXgc::GCRoot {
public:
    // apiSeries: 0 for the player.
    explicit AvmCore(TXgc::GC* gc, int32_t apiSeries = 0);
    ~AvmCore() override;

    TXgc::GC* gc() const { return m_gc; }
    int32_t apiSeries() const { return m_apiSeries; }
    uint32_t apiSeriesBit() const { return m_apiSeriesBit; }

    // The core of the collector that the calling thread has entered, or
    // null.
    static AvmCore* currentCoreOfThread();

    // ---- Operations of the embedder ----
    // The player replaces these; the pure ones have no VM answer.
    // Where the stack of the script thread begins (0 when unknown).
    virtual uintptr_t stackBase() { return 0; }
    virtual void setStackBase(uintptr_t base) { (void)base; }
    // The global object of a pool's code.
    virtual Toplevel* createToplevel(PoolEnv* env) = 0;
    // The compatibility-flags record of content `version`.
    virtual uint32_t createCompatibilityFlags(int32_t version);
    // The API version of code when no running frame decides it.
    virtual int32_t defaultApiVersion() = 0;
    // Delivers an interrupt to the running script; the player's does not
    // return (it throws).
    virtual void interrupt(MethodEnv* env, InterruptKind kind) = 0;
    // The stack check found the stack exhausted; the player's throws.
    virtual void stackOverflow(MethodEnv* env) = 0;
    // Before every sweep (the player adds its own tables around the core's).
    virtual void beforeSweep() { maintainTables(); }

    // ---- Configuration (AvmCoreConfiguration.cpp) ----
    CoreConfiguration& config() { return m_config; }
    // Reads a -verbose text: the flags to store in config().verbose, and
    // the last unrecognised token. The collector's memory statistics are
    // switched on here when asked for.
    VerboseOptionWords readVerboseOptions(const char* text);
    // Whether output of the stages in `mask` is wanted, for `method` when
    // one is given (the verbose-only rules select methods).
    bool verboseFor(uint32_t mask, MethodInfo* method = nullptr);
    // Verbose output and trace text go here.
    TextWriter& console() { return m_console; }
    void setConsoleStream(TextOutput* output) { m_console.setSink(output); }

    // ---- Caches ----
    BoundedCache& bindingsCache() { return m_bindingsCache; }
    BoundedCache& metadataCache() { return m_metadataCache; }
    BoundedCache& signatureCache() { return m_signatureCache; }
    // Sets each limit (0 means none) and empties the caches.
    void setCacheSize(int32_t bindings, int32_t metadata, int32_t signatures);
    void flushCaches();
    // Compiled regular-expression patterns (RegExpCache.h); emptied before
    // every sweep.
    RegExpCache& regExpCache() { return m_regExpCache; }

    // ---- Strings ----
    const SharedStrings* sharedStrings() const { return &m_shared; }
    String* emptyString() const { return m_shared.empty(); }
    String* constant(CoreString id) const { return m_constants[id]; }
    // "false" or "true" by the boolean payload (the constants themselves).
    String* booleanString(uint32_t payload) const { return m_constants[payload != 0 ? kStrTrue : kStrFalse]; }
    // The name of worker state 0..9 ("none" ... "exception").
    String* workerStateName(uint32_t state) const { return m_workerStateNames[state]; }

    // ---- Making strings (AvmCoreStrings.cpp) ----
    // None of these interns. A length of -1 reads up to the terminating 0.
    String* newStringFromCString(const char* latin1);
    String* makeStringLatin1(const char* text, int32_t length);
    // Null when strict and the text is malformed (see String::createUTF8).
    String* newStringUTF8(const char* text, int32_t length = -1, bool strict = false);
    String* newStringUTF16(const char16_t* units, int32_t length = -1, bool strict = false);
    // UTF-16 units in a byte order: kNativeByteOrder takes them as they
    // are, any other order swaps the two bytes of each. No text, or length
    // 0, is the empty string.
    static constexpr int32_t kNativeByteOrder = 1;
    String* makeStringUTF16Ordered(int32_t byteOrder, const char16_t* units, int32_t length);
    // a followed by b; a missing side reads as "null".
    String* concatStrings(String* a, String* b);
    // Decimal text.
    String* intToString(int32_t value);
    String* unsignedToText(uint32_t value);
    // ECMAScript ToString of a number.
    String* numberToText(double value);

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

    // ---- Namespaces (AvmCoreNamespaces.cpp) ----
    // The public namespace: the empty URI at API version 0.
    Namespace* publicNamespace() const { return m_publicNamespace; }
    // The public namespace of each API version value 0..36, all interned.
    NamespaceSet* publicNamespaces() const { return m_publicNamespaces; }
    Namespace* publicNamespaceFor(int32_t apiVersion) const;
    // A new namespace, not interned, at the version that this core's API
    // series gives version index `versionIndex`. Its prefix is undefined
    // when the URI is not empty, else the empty string.
    Namespace* makeNamespace(String* uri, Namespace::Kind kind, int32_t versionIndex);
    // The same with no version: the newest for a public namespace, 0 for the
    // other kinds.
    Namespace* makeNamespaceUnversioned(String* uri, Namespace::Kind kind);
    // The canonical namespace of ns's (URI and kind, API version): ns
    // itself when it is the first. A namespace with a null prefix equals
    // only itself and is returned as it is.
    Namespace* internNamespace(Namespace* ns);
    // The interned namespace, or null.
    Namespace* lookupNamespace(uintptr_t uriAndKind, int32_t apiVersion) const {
        return m_namespaces.find(uriAndKind, apiVersion);
    }
    // The form of ns that code of `apiVersion` sees: only a public-kind
    // namespace whose URI has versions has versioned forms; any other is
    // returned as it is.
    Namespace* namespaceForApi(Namespace* ns, int32_t apiVersion);
    bool uriHasVersions(String* uri) const;
    // Interns each URI of the null-terminated list and marks it versioned.
    void registerVersionedUris(const char* const* uris);
    // Marks one interned URI versioned.
    void registerVersionedUri(String* uri);
    // When `uri` ends in a version marker: strips it (leaving the empty
    // string when nothing remains), answers the version index and true.
    bool stripApiMarker(String*& uri, int32_t& versionIndex);
    // Code of the current API version sees names of ns's version.
    bool namespaceVisibleNow(const Namespace* ns);
    // The namespace a value names, at the current API version: a
    // namespace's prefix and URI, a QName's URI when it has one, else the
    // value's interned string as URI.
    Namespace* newNamespaceFromValue(TaggedValue value, Namespace::Kind kind);
    // Namespace(prefix, uri) of E4X (a QName uri gives its URI); a prefix
    // that is no XML name is dropped; null for a non-empty prefix with the
    // empty URI (the caller raises the error).
    Namespace* makeNamespaceFromPrefixAndUri(TaggedValue prefix, TaggedValue uri, Namespace::Kind kind);
    const NamespaceInternTable& namespaceTable() const { return m_namespaces; }

    // ---- Collection ----
    // Before every sweep: interned strings and namespaces the collector has
    // not marked leave their tables, the descriptor of a compiled-in block
    // whose pool dies forgets that pool and its types, and the pattern cache
    // empties.
    void maintainTables();
    // A parse bound `descriptor`'s writable tables to `pool`. While the pool
    // lives it holds everything the tables name (its scripts, and the
    // activation types of its methods); the descriptor is static data the
    // collector never scans, so the tables are cleared when the pool dies
    // or the core ends.
    void noteDescriptorBound(AotAbcDescriptor* descriptor, PoolObject* pool);

    // ---- Numbers ----
    // The one box of NaN that undefined converts to.
    TaggedValue nanValue() const { return m_nanValue; }

    // ---- The running code (AvmCoreFrames.cpp) ----
    // The innermost frame that decides: an explicit code context, or the
    // code context of a method that does not belong to a builtin library;
    // null when none decides.
    CodeContext* currentCodeContext() const;
    // The flags of the running code (CompatibilityFlags.h; the kCompat...
    // bits of NumberConversion.h among them): its code context's record,
    // else the builtin code's.
    uint32_t currentCompatibilityFlags() const;
    uint32_t builtinCompatibilityFlags() const { return m_builtinCompatibilityFlags; }
    void setBuiltinCompatibilityFlags(uint32_t flags) { m_builtinCompatibilityFlags = flags; }
    // The API version of the running code, else defaultApiVersion().
    int32_t currentApiVersion();
    Namespace* currentPublicNamespace() { return publicNamespaceFor(currentApiVersion()); }
    // The default XML namespace of the innermost frame that set one; with
    // no frames, the public namespace; null when no frame set one.
    Namespace* findDefaultXmlNamespace() const;
    // `default xml namespace = uri` in the frame of `record`: a public
    // namespace of the URI at the current API version.
    void setDefaultXmlNamespace(CallFrameRecord* record, String* uri);
    // The same from a value (its interned string).
    void setDefaultXmlNamespaceLate(CallFrameRecord* record, TaggedValue value);
    // No method frame is on the frame list.
    bool noScriptRunning() const;
    // Fills `methods` with the methods of the method frames, innermost
    // first. Answers how many there are, or capacity + 1 when there are
    // more.
    int32_t collectRunningMethods(MethodInfo** methods, int32_t capacity) const;

    // ---- Interrupts and stack limits (AvmCoreInterrupts.cpp) ----
    // Compiled code checks the stack against the effective limit. It
    // follows the stack limit, but is left as it is while an interrupt is
    // pending.
    uintptr_t stackLimit() const { return m_stackLimit; }
    uintptr_t effectiveStackLimit() const { return m_effectiveStackLimit; }
    void setStackBoundary(uintptr_t limit);
    // Called from any thread. While a safepoint request is pending, the new
    // kind waits as the deferred interrupt.
    void requestInterrupt(InterruptKind kind);
    // Takes back a request of `kind` that no script has taken yet, pending
    // or deferred (any thread): what it asked of has ended.
    void withdrawInterrupt(InterruptKind kind);
    // The pending-interrupt word, which is also the status word of the
    // thread's safepoint record while script runs (vm/threads).
    std::atomic<int32_t>* pendingInterruptWord() { return &m_pendingInterrupt; }
    void clearPendingInterrupt() { m_pendingInterrupt.store(kNoInterrupt); }
    InterruptKind pendingInterrupt() const { return InterruptKind(m_pendingInterrupt.load()); }
    InterruptKind deferredInterrupt() const { return InterruptKind(m_deferredInterrupt.load()); }
    // What the interrupt checks of compiled code test: an interrupt is
    // pending or waits for code that may take it.
    bool interruptWaiting() const { return (m_pendingInterrupt.load() | m_deferredInterrupt.load()) != 0; }
    // Takes the pending interrupt (else a deferred one) and delivers it
    // through interrupt() when `canDeliver`; otherwise it waits, deferred,
    // for code that may take it.
    void takeInterrupt(MethodEnv* env, bool canDeliver);
    // The pending interrupt, taken; a safepoint request parks the thread
    // first and is never answered as an interrupt.
    InterruptKind takePendingInterrupt();
    // takeInterrupt for the running method: builtin methods defer.
    void takeInterruptFor(MethodEnv* env);
    // The stack check failed: a waiting interrupt goes first, then
    // stackOverflow().
    void onStackCheckFailed(MethodEnv* env);

    // ---- The isolate (AvmCoreInterrupts.cpp) ----
    // The isolate of a worker's core; none for the player's own core.
    Isolate* isolate() const { return m_isolate; }
    // Held by a counted reference; null drops it.
    void setIsolate(Isolate* isolate);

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

    // ---- Type tests (TaggedValueConversions.cpp) ----
    // Whether the value is of type t (a null t accepts everything).
    bool isOfType(TaggedValue value, Traits* type) const;
    // A non-null object whose Traits' builtin type is `type`.
    static bool isObjectOfBuiltinType(TaggedValue value, BuiltinType type);
    // A non-null object whose builtin type's bit is set in `mask`.
    static bool isObjectOfBuiltinTypeMask(TaggedValue value, uint32_t mask);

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
    static void valueWriteBarrier(TXgc::GCBase* gc, const void* container, TaggedValue* slot, TaggedValue value) {
        TXgc::taggedWriteBarrier(gc, container, slot, value);
    }
    // For a slot that holds no value yet.
    static void valueWriteBarrierInit(TXgc::GCBase* gc, const void* container, TaggedValue* slot,
                                      TaggedValue value) {
        TXgc::taggedWriteBarrierInit(gc, container, slot, value);
    }
    // Releases the slot's value and leaves 0.
    static void valueWriteBarrierClear(TaggedValue* slot) { TXgc::taggedRelease(slot, 0); }
    // Release each of n slots, leaving 0 or the null object.
    static void releaseValuesToZero(TaggedValue* slots, size_t n);
    static void releaseValuesToNull(TaggedValue* slots, size_t n);

    // ---- Object model ----
    // The well-known Traits of the core library (all null until its block
    // has been read).
    BuiltinTraits& builtinTraits() { return m_builtinTraits; }
    const BuiltinTraits& builtinTraits() const { return m_builtinTraits; }
    // Decides how methods are entered; set by the embedder's set-up.
    ExecutionManager* executionManager() const { return m_executionManager; }
    void setExecutionManager(ExecutionManager* manager) { m_executionManager = manager; }
    // Finds which type or script defines a name across pools and domains;
    // made with the core.
    DomainManager* domainManager() const { return m_domainManager; }

    // ---- Loading blocks (AvmCoreLoading.cpp) ----
    // The execution manager initBuiltinPool gives the core; the player's
    // core may make its own.
    virtual ExecutionManager* createExecutionManager();
    // Once, from the embedder's constructor: makes the execution manager,
    // the builtin domain and the builtin compatibility flags, parses the
    // core library block with its bindings into the builtin pool and marks
    // every method of it builtin (interrupts wait for other code), and
    // installs the block's library hooks.
    void initBuiltinPool(const BuiltinBlockBinding& block);
    // Null until initBuiltinPool.
    PoolObject* builtinPool() const { return m_builtinPool; }
    // The core library's hooks; stops the process with a clear message
    // when no block bound with them has been loaded.
    const CoreLibraryHooks& coreLibraryHooks() const {
        if (m_coreLibraryHooks == nullptr) [[unlikely]]
            coreLibraryHooksMissing();
        return *m_coreLibraryHooks;
    }
    Domain* builtinDomain() const { return m_builtinDomain; }
    // The first global environment over the builtin pool: the toplevel of
    // createToplevel, its global object, Object and Class, the builtin
    // class table, every script of the pool with its environment, and
    // (unless verifying only) the class initializers of Object and Class,
    // the main script and the Error class run. Once per toplevel.
    Toplevel* createGlobalEnvironment();
    // Parses a further block (a stub of a compiled-in block, see
    // setCompiledBlocks) into the domain of `domainEnv` and binds its
    // scripts, which run in `codeContext`; VerifyError 1047 for a block
    // without scripts. Nothing runs: the caller runs the main script's
    // initializer when it chooses.
    ScriptEnvironment* loadAbcBlock(PoolBytes* data, Toplevel* toplevel, DomainEnv* domainEnv,
                                    CodeContext* codeContext, int32_t apiVersion);
    // The blocks a stub handed to loadAbcBlock may select; none until set.
    void setCompiledBlocks(const AotAbcDescriptorTable* blocks) { m_compiledBlocks = blocks; }
    const AotAbcDescriptorTable* compiledBlocks() const { return m_compiledBlocks; }
    // What every parse of this core runs in: the plain object sizes of
    // the VM, the compiled-in blocks.
    AbcParseEnvironment parseEnvironment(Toplevel* toplevel, Domain* domain, int32_t apiVersion);
    // Parses `data` (with `installer`, or a stub without); the debugger,
    // when there is one, records the new pool's code.
    PoolObject* parseAbcBlockNotifying(const AbcParseEnvironment& env, PoolBytes* data,
                                       NativeBindingInstaller* installer);
    // One script environment per script of the pool environment's pool,
    // the last script's (the main one) made first and returned, the others
    // in pool order after it; all registered with the domain manager, and
    // the execution manager told. Nothing runs.
    ScriptEnvironment* bindPoolScripts(Toplevel* toplevel, PoolEnv* poolEnv);
    // The environment of one script: its dispatch table over Object's
    // instances, its scope chain (the shape cached in the script type) and
    // the environment as the table's initializer.
    ScriptEnvironment* makeScriptEnv(Toplevel* toplevel, PoolEnv* poolEnv, Traits* script);
    // A table of `traits`' methods below `base`.
    DispatchTable* newDispatchTable(Traits* traits, DispatchTable* base, Toplevel* toplevel);

    // ---- Errors and exceptions (AvmCoreErrors.cpp, AvmCoreExceptions.cpp) ----
    // Message texts. The base message is "Error #" and the id; the
    // VM's own text follows (": " and the text) only while a debugger is
    // attached. The player replaces getErrorMessage with its own table.
    virtual String* getErrorMessage(int32_t id);
    // The VM's own message of an id: "Error #" and the id, then ": " and
    // the VM's text when `withText` and the VM's table has one.
    String* vmErrorMessage(int32_t id, bool withText);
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
    // The profiler watching this core (vm/sampler/), or none; a sampler
    // sets itself here for its lifetime.
    Sampler* sampler() const { return m_sampler; }
    void setSampler(Sampler* sampler) { m_sampler = sampler; }
    // The embedder's sampler: none unless the embedder samples. Made once,
    // by initSampler, right after construction; kept for the core's life.
    virtual std::unique_ptr<Sampler> createSampler();
    void initSampler();
    // The script debugger (vm/debugger/), or none; a debugger sets itself
    // here for its lifetime.
    Debugger* debugger() const { return m_debugger; }
    // The embedder's debugger: none unless the embedder runs in debugger
    // mode. Made once, by initDebugger.
    virtual std::unique_ptr<Debugger> createDebugger();
    // Right after construction (no virtual operation of the embedder runs
    // in the constructor): makes the core's debugger through
    // createDebugger and keeps it for the core's life. A debugger made
    // there is attached: native and compiled methods are prepared with
    // call-stack frames, messages carry their texts, throws are reported.
    void initDebugger();
    void setDebugger(Debugger* debugger) { m_debugger = debugger; }
    void setCallStackHead(CallStackRecord* record) { m_callStackHead = record; }

    // Hooks of the embedder around exception frames: the first frame of an
    // entry into script is pushed, and a frame's catch path has begun.
    virtual void outermostTryEntered() {}
    virtual void catchEntered(int32_t catchAction) { (void)catchAction; }
    // The outermost frame has been unlinked (its region ended or its catch
    // path began): the entry into script that pushed it is over.
    virtual void outermostTryLeft() {}

    // Whether a debugger is attached (none until the debugger exists), and
    // whether every throw reaches it rather than only uncaught ones.
    bool debuggerAttached() const { return m_debuggerAttached; }
    void setDebuggerAttachedForTesting(bool attached) { m_debuggerAttached = attached; }
    bool reportEveryException() const { return m_reportEveryException; }
    void setReportEveryException(bool report) { m_reportEveryException = report; }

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
    // The last steps of makeScriptEnv: the script type resolved for the
    // toplevel, its table linked, and `env` the table's initializer.
    void finishScriptEnv(Toplevel* toplevel, ScriptEnvironment* env, Traits* script);
    // Stores a string that a probe answered `slot` for (the table being at
    // `changes` then) as the canonical copy of its text.
    String* addInterned(String* string, uint32_t slot, uint32_t changes);
    // A constant string, with the core's counted reference.
    String* makeConstant(const char* text);
    void makePublicNamespaces();
    // Parses the verbose-only rules into m_verboseSelectors, once.
    void parseVerboseOnlyRules();
    // Makes the core the current one of threads that enter its collector.
    void registerWithCollector();
    void unregisterFromCollector();

    TXgc::GC* const m_gc;
    const int32_t m_apiSeries;
    const uint32_t m_apiSeriesBit;
    SharedStrings m_shared;
    // After the objects they may hold, before the hooks that maintain them
    // (a collection may run while the later members are made).
    InternTable m_interned;
    NamespaceInternTable m_namespaces;
    // A descriptor and the pool of this core its tables were last bound to
    // (compared by address only: a record leaves before its pool is swept).
    // Loading (AvmCoreLoading.cpp) fills it; the hooks maintain it.
    struct BoundDescriptor {
        AotAbcDescriptor* descriptor;
        uintptr_t pool;
    };
    std::vector<BoundDescriptor> m_boundDescriptors;
    RegExpCache m_regExpCache;
    // Read by the presweep hook, which runs from the hook's registration on:
    // set before any later member's construction can allocate and collect.
    Sampler* m_sampler = nullptr;
    SweepHooks m_sweepHooks;
    CoreConfiguration m_config;
    TextWriter m_console;
    CoreRandomState m_random;
    // Before the caches, which draw their evictions from it.
    BoundedCache m_bindingsCache;
    BoundedCache m_metadataCache;
    BoundedCache m_signatureCache;
    // The parsed verbose-only rules (owned).
    TXgc::UnmanagedPointerList<MethodSelector> m_verboseSelectors;
    bool m_verboseRulesParsed = false;
    String* m_constants[kCoreStringCount] = {};
    String* m_workerStateNames[kWorkerStateCount] = {};
    TaggedValue m_nanValue = 0;
    uint32_t m_builtinCompatibilityFlags = 0;
    // Each with the core's counted reference; the set holds its members.
    Namespace* m_publicNamespace = nullptr;
    NamespaceSet* m_publicNamespaces = nullptr;
    // URIs whose public namespaces differ by API version.
    PlainValueHashtableHolder* m_versionedUris = nullptr;
    // Interrupts and stack limits.
    uintptr_t m_stackLimit = 0;
    uintptr_t m_effectiveStackLimit = 0;
    std::atomic<int32_t> m_pendingInterrupt{kNoInterrupt};
    std::atomic<int32_t> m_deferredInterrupt{kNoInterrupt};
    // The isolate the core runs in, a counted reference; none in this system
    // until an embedder links one (vm/threads/Isolate.h).
    Isolate* m_isolate = nullptr;
    // The next core in the process-wide list that maps collectors to cores.
    AvmCore* m_nextRegisteredCore = nullptr;
    // Exception and frame state (see the errors section above).
    Exception* m_pendingException = nullptr;
    TryFrame* m_tryFrameHead = nullptr;
    CallFrameRecord* m_frameListHead = nullptr;
    CallStackRecord* m_callStackHead = nullptr;
    Debugger* m_debugger = nullptr;
    std::unique_ptr<Debugger> m_ownedDebugger;
    std::unique_ptr<Sampler> m_ownedSampler;
    int32_t m_messageLanguage = -1;
    // The object model (see its section above).
    BuiltinTraits m_builtinTraits;
    ExecutionManager* m_executionManager = nullptr;
    DomainManager* m_domainManager = nullptr;
    // Loading (AvmCoreLoading.cpp).
    // Forgets the records whose descriptor names another pool by now, and
    // clears the tables of those whose pool dies in this sweep (or of all,
    // when the core ends).
    void releaseBoundDescriptors(bool coreEnds);
    [[noreturn]] static void coreLibraryHooksMissing();
    PoolObject* m_builtinPool = nullptr;
    const CoreLibraryHooks* m_coreLibraryHooks = nullptr;
    Domain* m_builtinDomain = nullptr;
    const AotAbcDescriptorTable* m_compiledBlocks = nullptr;
    bool m_debuggerAttached = false;
    bool m_reportEveryException = false;
};

// ECMAScript ToInt32: the integer congruent to the truncated value modulo
// 2^32 in -2^31 .. 2^31-1; NaN and the infinities give 0.
int32_t toInt32FromDouble(double value);

}  // namespace Nerith
