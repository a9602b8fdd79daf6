// Sampler: the VM's profiler. While sampling, a tick thread sets a flag every
// millisecond and the script thread, at its next sample point (a call-stack
// record entered or left, an allocation), writes a stack sample of the
// core's call stack for every tick since the last one; every allocation the
// collector reports gets a new-object record with a 64-bit id, and the
// release of an object with an id a delete record. Records go into one
// buffer allocated when sampling starts; a full buffer asks the callback (a
// script's chance to read and clear samples) or stops sampling.
//
// Records hold pointers as host words and take their sizes from sizeof, so
// one layout serves every host. Layout, each field 8-byte aligned:
//   time (u64 microseconds), kind (u64);
//   all but delete: depth (u64), then `depth` StackEntry from the innermost;
//   header and new object: id (u64), object, type word, size (u64);
//   delete: id, size, a word of the caller (u64 each).
//
// An allocation is recorded as a header (type word 3) until the VM's object
// reports its type (a string, a namespace, a script object's dispatch
// table); other allocations stay headers.
//
// The object map (an object's id and where its new-object record's object
// word lies) clears that word when the object goes, so no record names a
// freed object; the presweep keeps the dispatch tables records name. The
// callback never runs while the collector sweeps or reaps.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "memory/GCRoot.h"
#include "memory/MemoryProfilerHooks.h"
#include "memory/RCList.h"

namespace Nerith {

class AvmCore;
class SamplerClock;
class SamplerTickThread;
class String;

struct SamplerOptions {
    SamplerClock* clock = nullptr;  // null: the standard library's steady clock
    // The first buffer size tried, halved until an allocation succeeds, down
    // to the minimum; with a callback the smaller first size.
    size_t bufferBytes = size_t(256) << 20;
    size_t callbackBufferBytes = size_t(16) << 20;
    size_t minimumBufferBytes = size_t(1) << 20;
};

class Sampler final : public TXgc::MemoryProfiler {
public:
    enum Kind : uint64_t {
        kStackSample = 0x55555555,
        kNewObjectHeader = 0xEEEEEEEE,
        kNewObject = 0xAAAAAAAA,
        kDelete = 0xDDDDDDDD,
    };
    // The type word of an allocation whose type is not known yet.
    static constexpr uintptr_t kHeaderType = 3;

    // One entry of a stack: {1, 0, the two host words} for a record the
    // host owns, else {method, 0, pseudo name, line}.
    struct StackEntry {
        uintptr_t words[4];
    };

    struct Sample {
        uint64_t time = 0;
        uint64_t kind = 0;
        uint64_t depth = 0;
        const StackEntry* stack = nullptr;
        uint64_t id = 0;
        uintptr_t object = 0;
        uintptr_t type = 0;
        uint64_t size = 0;
    };

    // Becomes the core's sampler and the profiler of the current thread's
    // collector (when it has none); turns the heap's profiling on for its
    // lifetime.
    explicit Sampler(AvmCore* core, const SamplerOptions& options = SamplerOptions());
    ~Sampler() override;
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // ---- Sampling ----
    void startSampling();
    // Sampling stops; the buffer and the tick thread stay.
    void pauseSampling();
    // Frees the buffer and stops the tick thread.
    void stopSampling();
    void clearSamples();
    bool sampling() const { return m_sampling; }
    bool hasBuffer() const { return m_buffer != nullptr; }
    bool tickThreadRunning() const { return m_tickThread != nullptr; }
    // Answers whether sampling goes on; called when the buffer runs low.
    void setCallback(std::function<bool()> callback) { m_callback = std::move(callback); }
    // Whether readers show the allocations that never reported a type (the
    // VM's internal ones) as samples; off at first.
    void setSampleInternalAllocations(bool on) { m_sampleInternal = on; }
    bool samplesInternalAllocations() const { return m_sampleInternal; }

    // ---- Sample points ----
    // Stack samples for the ticks since the last sample.
    void takeSample();
    // An interned name for a pseudo frame; a sample when a tick waits.
    String* pseudoMethodName(const char* text);

    // ---- Labels ----
    // The embedder's names for what it does (the pseudo frames it pushes),
    // registered up front so a reader knows them before any sample names
    // them; each kept once, in the order first registered.
    void addName(const char* text);
    const TXgc::RCList<String>& names() const { return m_names; }
    // The collector's reports (MemoryProfiler).
    void recordAllocation(const void* address, size_t size) override;
    void recordDeallocation(const void* address, size_t size) override;
    // The object's header record becomes its new-object record with the
    // type: a dispatch table, or a string's or namespace's kind (1, 2)
    // ORed into the running code context's address.
    void recordObjectType(const void* address, uintptr_t type) override;
    // Before a sweep (the core's presweep): the dispatch tables that
    // new-object records name and the marking left white are marked, so
    // that no record names a freed table. When that overflows the mark
    // stack, sampling stops and the samples go.
    void presweep();

    // ---- Reading ----
    const uint8_t* firstRecord() const { return m_buffer.get(); }
    const uint8_t* endOfRecords() const { return m_buffer.get() + m_written; }
    // Decodes the record at `position` and moves past it; false at the end.
    bool readSample(const uint8_t*& position, Sample& out) const;
    uint32_t sampleCount() const { return m_sampleCount; }
    uint64_t lastSampleTime() const { return m_lastTime; }

    // The tick thread's flag (tests set it by hand).
    std::atomic<uint32_t>& tickFlag() { return m_tick; }

private:
    size_t roomFor(uint64_t depth) const;
    // Room for a record of that depth; may run the callback first. False
    // (sampling stopped) when there is none.
    bool ensureRoom(uint64_t depth, bool stackSample);
    uint64_t stackDepth() const;
    void writeWord(uint64_t word);
    void writeHostWord(uintptr_t word);
    void writeHead(uint64_t time, uint64_t kind);
    void writeStack();

    AvmCore* const m_core;
    SamplerClock& m_clock;
    const SamplerOptions m_options;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_bufferSize = 0;
    size_t m_written = 0;
    uint64_t m_nextId = 1;
    uint64_t m_lastTime = 0;
    uint32_t m_sampleCount = 0;
    std::atomic<uint32_t> m_tick{0};
    std::unique_ptr<SamplerTickThread> m_tickThread;
    std::function<bool()> m_callback;
    // Object address -> its id, and where its new-object record's object
    // word lies.
    struct Tracked {
        uint64_t id;
        size_t recordStart;
        size_t objectWord;
    };
    std::unordered_map<uintptr_t, Tracked> m_ids;
    // The sampler lives outside the collected heap: the root keeps the
    // list's block, and so the names, alive. Declared after the list, it
    // goes first.
    TXgc::RCList<String> m_names;
    TXgc::GCRoot m_namesRoot;
    bool m_sampling = false;
    bool m_insideCallback = false;
    bool m_sampleInternal = false;
    bool m_profilerInstalled = false;
    bool m_profilingWasOn = false;
};

}  // namespace Nerith
