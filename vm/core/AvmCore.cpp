#include "vm/core/AvmCore.h"

#include <cmath>
#include <cstring>

#include "memory/GC.h"
#include "vm/core/DomainManager.h"
#include "vm/debugger/Debugger.h"
#include "vm/sampler/Sampler.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// Texts of the constant strings, by CoreString. The strings point at these
// texts (static strings), so the constants own no buffers.
constexpr const char* kConstantTexts[kCoreStringCount] = {
    "constructor",
    "undefined",
    "null",
    "true",
    "false",
    "toString",
    "toLocaleString",
    "valueOf",
    "value",
    "length",
    "object",
    "boolean",
    "void",
    "number",
    "string",
    "xml",
    "function",
    "global",
    "callee",
    "uri",
    "prefix",
    "NeedsDxns",
    "Version",
    "<anonymous>",
    "littleEndian",
    "bigEndian",
    "parent",
    "attribute",
    "comment",
    "processing-instruction",
    "element",
    "text",
    "attributeAdded",
    "attributeRemoved",
    "attributeChanged",
    "nodeAdded",
    "nodeRemoved",
    "nodeChanged",
    "namespaceAdded",
    "namespaceRemoved",
    "namespaceSet",
    "nameSet",
    "textSet",
    "localName",
    "index",
    "input",
    "emptyCtor",
    "Math",
    "Number",
    "*",
    ":",
    "_",
    "http://www.w3.org/XML/1998/namespace",
    "0",
    "Class$",
    "Vector.<Number>",
    "Vector.<int>",
    "Vector.<uint>",
    "Vector.<*>",
    "ExecPolicy",
    "OSR",
};

constexpr const char* kWorkerStateTexts[kWorkerStateCount] = {
    "none",      "new",        "canstart", "starting", "running",
    "finishing", "terminated", "failed",   "aborted",  "exception",
};

}  // namespace

CoreRandomState::CoreRandomState(AvmCore* core) : m_core(core) {
    initRandom(m_generator);
}

AvmCore::AvmCore(TXgc::GC* gc, int32_t apiSeries)
    : GCRoot(gc),
      m_gc(gc),
      m_apiSeries(apiSeries),
      m_apiSeriesBit(1u << apiSeries),
      m_shared(gc),
      m_interned(gc),
      m_namespaces(gc),
      m_sweepHooks(this),
      m_random(this),
      m_bindingsCache(gc, kBindingsCacheSize, m_random.generator()),
      m_metadataCache(gc, kMetadataCacheSize, m_random.generator()),
      m_signatureCache(gc, kSignatureCacheSize, m_random.generator()),
      m_verboseSelectors(gc, 0) {
    // The first run of constants, the NaN box, then the rest. Interned in
    // this order, so they are the canonical strings of their texts; the
    // one-unit constants are the shared strings themselves.
    uint32_t id = 0;
    for (; id <= kStrPrefix; id++)
        m_constants[id] = internString(makeConstant(kConstantTexts[id]));
    m_nanValue = allocateDoubleBox(std::nan(""));
    for (; id < kCoreStringCount; id++) {
        m_constants[id] = makeConstant(kConstantTexts[id]);
        if (id != kStrAnonymous)
            internString(m_constants[id]);
    }
    for (uint32_t unit = 0; unit < 128; unit++)
        internString(m_shared.ascii(unit));
    for (uint32_t state = 0; state < kWorkerStateCount; state++)
        m_workerStateNames[state] = internString(makeConstant(kWorkerStateTexts[state]));
    // The boolean strings are the constants "false" and "true", interned
    // above.
    internString(m_shared.empty());
    makePublicNamespaces();
    // Held by the core, a root, for the core's life.
    m_domainManager = DomainManager::create(this);
    // Last: a core whose construction was aborted is never found.
    registerWithCollector();
}

AvmCore::SweepHooks::SweepHooks(AvmCore* core) : GCEventHooks(core->gc()), m_core(core) {}

void AvmCore::SweepHooks::presweep() {
    m_core->beforeSweep();
    if (Sampler* sampler = m_core->sampler())
        sampler->presweep();
}

void AvmCore::maintainTables() {
    releaseBoundDescriptors(false);
    m_interned.dropUnmarked();
    m_namespaces.dropUnmarked();
    m_regExpCache.clear();
}

std::unique_ptr<Debugger> AvmCore::createDebugger() { return nullptr; }

void AvmCore::initDebugger() {
    if (m_ownedDebugger != nullptr)
        return;
    m_ownedDebugger = createDebugger();
    if (m_ownedDebugger != nullptr)
        m_debuggerAttached = true;
}

std::unique_ptr<Sampler> AvmCore::createSampler() { return nullptr; }

void AvmCore::initSampler() {
    if (m_ownedSampler == nullptr)
        m_ownedSampler = createSampler();
}

AvmCore::~AvmCore() {
    m_ownedSampler.reset();
    m_ownedDebugger.reset();
    setIsolate(nullptr);
    releaseBoundDescriptors(true);
    unregisterFromCollector();
    flushCaches();
    m_regExpCache.clear();
    for (uint32_t i = 0; i < m_verboseSelectors.length(); i++)
        delete m_verboseSelectors.get(i);
    m_verboseSelectors.clear();
    // The set releases its members; the tables release their entries when
    // they end, after this body.
    delete m_publicNamespaces;
    m_publicNamespaces = nullptr;
    m_publicNamespace->decrementRef();
    m_publicNamespace = nullptr;
    for (String*& name : m_workerStateNames) {
        name->decrementRef();
        name = nullptr;
    }
    for (String*& constant : m_constants) {
        constant->decrementRef();
        constant = nullptr;
    }
}

String* AvmCore::makeConstant(const char* text) {
    String* string = String::createLatin1(m_gc, &m_shared, text, -1, String::kWidthAuto, true);
    // Counted before anything else allocates: a reap must not take it.
    string->incrementRef();
    return string;
}

TaggedValue AvmCore::allocateDoubleBox(double value) {
    // A box holds only the double: no pointers, no count, never zeroed.
    void* box = m_gc->alloc(sizeof(double), 0);
    std::memcpy(box, &value, sizeof value);
    return reinterpret_cast<uintptr_t>(box) | kTagDouble;
}

void AvmCore::releaseValuesToZero(TaggedValue* slots, size_t n) {
    for (size_t i = 0; i < n; i++)
        TXgc::taggedRelease(&slots[i], 0);
}

void AvmCore::releaseValuesToNull(TaggedValue* slots, size_t n) {
    for (size_t i = 0; i < n; i++)
        TXgc::taggedRelease(&slots[i], kNullObjectValue);
}

}  // namespace Nerith
