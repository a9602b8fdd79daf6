#include "vm/sampler/Sampler.h"

#include <cstring>
#include <new>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/values/VmRCObject.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/strings/VmString.h"
#include "vm/sampler/SamplerClock.h"
#include "vm/sampler/SamplerTickThread.h"

namespace Nerith {

namespace {

constexpr uint64_t kTickMicroseconds = 1000;
constexpr uint32_t kInitialNameCapacity = 128;

// The largest record: head, depth, id, object, type, size.
constexpr size_t kFixedRecordBytes = 2 * sizeof(uint64_t) + sizeof(uint64_t) + sizeof(uint64_t) +
                                     2 * sizeof(uintptr_t) + sizeof(uint64_t);

size_t aligned(size_t bytes) {
    return (bytes + 7) & ~size_t(7);
}

}  // namespace

Sampler::Sampler(AvmCore* core, const SamplerOptions& options)
    : m_core(core),
      m_clock(options.clock != nullptr ? *options.clock : steadySamplerClock()),
      m_options(options),
      m_names(core->gc(), kInitialNameCapacity),
      m_namesRoot(core->gc(), &m_names, sizeof(m_names)) {
    core->setSampler(this);
    if (TXgc::MemoryProfilerHooks::currentProfiler() == nullptr) {
        TXgc::MemoryProfilerHooks::attachProfiler(this);
        m_profilerInstalled = TXgc::MemoryProfilerHooks::currentProfiler() == this;
    }
    TXgc::GCHeap* heap = TXgc::GCHeap::instance();
    m_profilingWasOn = heap->profilingEnabled();
    heap->setProfilingEnabled(true);
}

Sampler::~Sampler() {
    stopSampling();
    if (m_profilerInstalled && TXgc::MemoryProfilerHooks::currentProfiler() == this)
        TXgc::MemoryProfilerHooks::attachProfiler(nullptr);
    if (m_core->sampler() == this)
        m_core->setSampler(nullptr);
    // The heap's switch goes back to what it was before this sampler.
    if (!m_profilingWasOn)
        TXgc::GCHeap::instance()->setProfilingEnabled(false);
}

// ---- Sampling ------------------------------------------------------------------

void Sampler::startSampling() {
    if (m_sampling)
        return;
    if (m_buffer == nullptr) {
        size_t size = m_callback ? m_options.callbackBufferBytes : m_options.bufferBytes;
        for (; size >= m_options.minimumBufferBytes && size > 0; size /= 2) {
            m_buffer.reset(new (std::nothrow) uint8_t[size]);
            if (m_buffer != nullptr)
                break;
        }
        if (m_buffer == nullptr) {
            m_insideCallback = false;
            return;
        }
        m_bufferSize = size;
        m_written = 0;
    }
    m_sampling = true;
    m_lastTime = m_clock.nowMicroseconds();
    if (m_tickThread == nullptr)
        m_tickThread = std::make_unique<SamplerTickThread>(m_clock, kTickMicroseconds, m_tick);
}

void Sampler::pauseSampling() {
    m_sampling = false;
}

void Sampler::stopSampling() {
    m_buffer.reset();
    m_bufferSize = 0;
    m_written = 0;
    m_tickThread.reset();
    m_sampling = false;
    m_sampleCount = 0;
    m_lastTime = 0;
    m_ids.clear();
    m_nextId++;
}

void Sampler::clearSamples() {
    m_written = 0;
    m_sampleCount = 0;
    m_lastTime = 0;
    for (auto& entry : m_ids) {
        entry.second.recordStart = SIZE_MAX;
        entry.second.objectWord = SIZE_MAX;
    }
    m_nextId++;
}

// ---- Writing ----------------------------------------------------------------------

size_t Sampler::roomFor(uint64_t depth) const {
    return kFixedRecordBytes + size_t(depth) * sizeof(StackEntry);
}

uint64_t Sampler::stackDepth() const {
    const CallStackRecord* head = m_core->callStackHead();
    return head != nullptr ? head->depth() : 0;
}

bool Sampler::ensureRoom(uint64_t depth, bool stackSample) {
    const size_t needed = roomFor(depth);
    // The callback is script: it never runs while the collector sweeps or
    // reaps its zero-count table.
    const TXgc::GC* gc = m_core->gc();
    if (m_callback && stackSample && !m_insideCallback && m_bufferSize - m_written < needed + m_bufferSize / 3 &&
        !gc->isSweeping() && !gc->isReaping()) {
        pauseSampling();
        m_insideCallback = true;
        const bool goOn = m_callback();
        m_insideCallback = false;
        if (goOn)
            startSampling();
        else
            stopSampling();
    }
    if (m_buffer == nullptr || m_bufferSize - m_written < needed) {
        stopSampling();
        return false;
    }
    return true;
}

void Sampler::writeWord(uint64_t word) {
    std::memcpy(m_buffer.get() + m_written, &word, sizeof word);
    m_written += sizeof word;
}

void Sampler::writeHostWord(uintptr_t word) {
    std::memcpy(m_buffer.get() + m_written, &word, sizeof word);
    m_written = aligned(m_written + sizeof word);
}

void Sampler::writeHead(uint64_t time, uint64_t kind) {
    writeWord(time);
    writeWord(kind);
}

void Sampler::writeStack() {
    writeWord(stackDepth());
    for (const CallStackRecord* record = m_core->callStackHead(); record != nullptr; record = record->next()) {
        StackEntry entry{};
        if (record->hostWord(0) != 0 || record->hostWord(1) != 0) {
            entry = StackEntry{{1, 0, record->hostWord(0), record->hostWord(1)}};
        } else {
            entry = StackEntry{{reinterpret_cast<uintptr_t>(record->method()), 0, record->pseudoName(),
                                uintptr_t(uint32_t(record->line()))}};
        }
        std::memcpy(m_buffer.get() + m_written, &entry, sizeof entry);
        m_written = aligned(m_written + sizeof entry);
    }
}

// ---- Sample points ----------------------------------------------------------------

void Sampler::takeSample() {
    if (!m_sampling)
        return;
    const uint64_t now = m_clock.nowMicroseconds();
    if (m_tick.load(std::memory_order_relaxed) != 0 && m_core->callStackHead() != nullptr) {
        uint64_t ticks = 1;
        if (m_lastTime != 0 && now > m_lastTime)
            ticks = (now - m_lastTime) / kTickMicroseconds;
        if (ticks == 0)
            ticks = 1;
        // Missed ticks are back-filled with the same stack, each on its own
        // millisecond.
        for (uint64_t left = ticks; left > 0; left--) {
            if (!ensureRoom(stackDepth(), true))
                return;
            writeHead(now - kTickMicroseconds * (left - 1), kStackSample);
            writeStack();
            m_sampleCount++;
        }
    }
    m_tick.store(0, std::memory_order_relaxed);
    m_lastTime = m_lastTime == 0 || now < m_lastTime ? now : now - (now - m_lastTime) % kTickMicroseconds;
}

String* Sampler::pseudoMethodName(const char* text) {
    String* name = m_core->internCString(text);
    if (m_tick.load(std::memory_order_relaxed) != 0)
        takeSample();
    return name;
}

void Sampler::addName(const char* text) {
    String* name = m_core->internCString(text);
    if (m_names.indexOf(name) < 0)
        m_names.add(name);
}

void Sampler::recordAllocation(const void* address, size_t size) {
    if (!m_sampling || !ensureRoom(stackDepth(), false))
        return;
    const size_t recordStart = m_written;
    writeHead(m_clock.nowMicroseconds(), kNewObjectHeader);
    writeStack();
    const uint64_t id = m_nextId++;
    writeWord(id);
    const size_t objectWord = m_written;
    writeHostWord(reinterpret_cast<uintptr_t>(address));
    writeHostWord(kHeaderType);
    writeWord(size);
    m_ids[reinterpret_cast<uintptr_t>(address)] = Tracked{id, recordStart, objectWord};
    m_sampleCount++;
}

void Sampler::recordDeallocation(const void* address, size_t size) {
    auto found = m_ids.find(reinterpret_cast<uintptr_t>(address));
    if (found == m_ids.end())
        return;
    const Tracked tracked = found->second;
    m_ids.erase(found);
    if (m_buffer == nullptr || !ensureRoom(0, false))
        return;
    // The object's new-object record no longer names it.
    if (tracked.objectWord < m_written)
        std::memset(m_buffer.get() + tracked.objectWord, 0, sizeof(uintptr_t));
    writeHead(m_clock.nowMicroseconds(), kDelete);
    writeWord(tracked.id);
    writeWord(size);
    writeWord(0);
    m_sampleCount++;
}

void Sampler::recordObjectType(const void* address, uintptr_t type) {
    auto found = m_ids.find(reinterpret_cast<uintptr_t>(address));
    if (!m_sampling || found == m_ids.end() || found->second.recordStart >= m_written)
        return;
    if (type == VmRCObject::kSampledString || type == VmRCObject::kSampledNamespace)
        type |= reinterpret_cast<uintptr_t>(m_core->currentCodeContext());
    uint8_t* record = m_buffer.get() + found->second.recordStart;
    const uint64_t time = m_clock.nowMicroseconds();
    const uint64_t kind = kNewObject;
    std::memcpy(record, &time, sizeof time);
    std::memcpy(record + sizeof time, &kind, sizeof kind);
    std::memcpy(m_buffer.get() + found->second.objectWord + aligned(sizeof(uintptr_t)), &type, sizeof type);
}

void Sampler::presweep() {
    if (m_buffer == nullptr)
        return;
    TXgc::GC* gc = m_core->gc();
    const uint8_t* position = firstRecord();
    Sample sample;
    while (readSample(position, sample)) {
        // A table is a pointer; a string's or namespace's kind sets low
        // bits, as the header type does.
        if (sample.kind != kNewObject || sample.type == 0 || (sample.type & kHeaderType) != 0)
            continue;
        const void* table = reinterpret_cast<const void*>(sample.type);
        if (!TXgc::GC::isWhite(table))
            continue;
        gc->markGreyAndPush(table);
        if (gc->markStackOverflowed()) {
            stopSampling();
            return;
        }
    }
}

// ---- Reading ----------------------------------------------------------------------

bool Sampler::readSample(const uint8_t*& position, Sample& out) const {
    if (m_buffer == nullptr || position >= endOfRecords())
        return false;
    auto word = [&]() {
        uint64_t value;
        std::memcpy(&value, position, sizeof value);
        position += sizeof value;
        return value;
    };
    auto hostWord = [&]() {
        uintptr_t value;
        std::memcpy(&value, position, sizeof value);
        position += aligned(sizeof value);
        return value;
    };
    out = Sample{};
    out.time = word();
    out.kind = word();
    if (out.kind == kDelete) {
        out.id = word();
        out.size = word();
        word();
        return true;
    }
    out.depth = word();
    out.stack = reinterpret_cast<const StackEntry*>(position);
    position += aligned(sizeof(StackEntry)) * out.depth;
    if (out.kind == kStackSample)
        return true;
    out.id = word();
    out.object = hostWord();
    out.type = hostWord();
    out.size = word();
    return true;
}

}  // namespace Nerith
