// The sampler over a fake clock: missed ticks back-filled on the millisecond
// grid, pseudo frames in the stacks, allocation and delete records, and what
// a full buffer does with and without a callback.
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "memory/GCWeakRef.h"
#include "tests/RealTimeWait.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/names/Namespace.h"
#include "vm/sampler/Sampler.h"
#include "vm/sampler/SamplerClock.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

// Time moves only when a test sets it; the tick thread sleeps until the
// test lets it go, so every tick a test sees is one it set.
class FakeClock : public SamplerClock {
public:
    uint64_t nowMicroseconds() override { return now.load(); }
    void sleepMicroseconds(uint64_t, const std::atomic<bool>& stop) override {
        held.store(true);
        while (!released.load() && !stop.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<uint64_t> now{10000};
    std::atomic<bool> released{false};
    std::atomic<bool> held{false};  // the tick thread has come to the hold
};

// Declared after the sampler: lets the tick thread go before the sampler
// stops it.
struct ReleaseTicks {
    FakeClock& clock;
    ~ReleaseTicks() { clock.released = true; }
};

SamplerOptions smallBuffer(FakeClock& clock, size_t bytes) {
    SamplerOptions options;
    options.clock = &clock;
    options.bufferBytes = bytes;
    options.callbackBufferBytes = bytes;
    options.minimumBufferBytes = bytes;
    return options;
}

// The records of one kind, or all (kind 0). The collector reports the
// core's own allocations too.
std::vector<Sampler::Sample> samplesOf(const Sampler& sampler, uint64_t kind = 0) {
    std::vector<Sampler::Sample> samples;
    const uint8_t* at = sampler.firstRecord();
    Sampler::Sample sample;
    while (sampler.readSample(at, sample)) {
        if (kind == 0 || sample.kind == kind)
            samples.push_back(sample);
    }
    return samples;
}

class SamplerTest : public CoreTest {};

TEST_F(SamplerTest, MissedTicksAreBackFilledOnTheMillisecondGrid) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 1 << 16));
        ReleaseTicks release{clock};
        sampler.startSampling();
        EXPECT_TRUE(sampler.tickThreadRunning());
        CallStackRecord render;
        render.enter(&core, reinterpret_cast<PseudoName>(sampler.pseudoMethodName("[render]")));
        EXPECT_TRUE(samplesOf(sampler, Sampler::kStackSample).empty());
        clock.now = 13500;
        sampler.tickFlag() = 1;
        sampler.takeSample();
        const std::vector<Sampler::Sample> samples = samplesOf(sampler, Sampler::kStackSample);
        ASSERT_EQ(samples.size(), 3u);
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ(samples[i].kind, Sampler::kStackSample);
            EXPECT_EQ(samples[i].time, 11500u + 1000 * i);
            ASSERT_EQ(samples[i].depth, 1u);
            // The pseudo frame's name, as the renderer's frame shows.
            EXPECT_EQ(samples[i].stack[0].words[2], render.pseudoName());
        }
        EXPECT_EQ(sampler.lastSampleTime(), 13000u);
        EXPECT_EQ(sampler.tickFlag().load(), 0u);
    });
}

TEST_F(SamplerTest, AllocationsGetIdsAndOnlyTrackedObjectsGetDeleteRecords) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 1 << 16));
        ReleaseTicks release{clock};
        sampler.startSampling();
        int object = 0, untracked = 0;
        sampler.recordDeallocation(&untracked, 16);
        EXPECT_EQ(sampler.firstRecord(), sampler.endOfRecords());
        sampler.recordAllocation(&object, 24);
        std::vector<Sampler::Sample> samples = samplesOf(sampler);
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_EQ(samples[0].object, reinterpret_cast<uintptr_t>(&object));
        EXPECT_EQ(samples[0].size, 24u);
        const uint64_t id = samples[0].id;
        sampler.recordDeallocation(&object, 24);
        samples = samplesOf(sampler);
        ASSERT_EQ(samples.size(), 2u);
        // The new-object record no longer names the freed object.
        EXPECT_EQ(samples[0].object, 0u);
        EXPECT_EQ(samples[1].kind, Sampler::kDelete);
        EXPECT_EQ(samples[1].id, id);
        EXPECT_EQ(samples[1].size, 24u);
    });
}

// The VM's objects report what they are: a new string's record and a new
// namespace's become new-object records with their kind; a plain
// allocation stays a header.
TEST_F(SamplerTest, NewVmObjectsAreRecordedWithTheirKind) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 1 << 20));
        ReleaseTicks release{clock};
        sampler.startSampling();
        int plain = 0;
        sampler.recordAllocation(&plain, 8);
        String* text = core.makeStringLatin1("sampled text", 12);
        Namespace* ns = core.makeNamespaceUnversioned(text, Namespace::kPublic);
        std::map<uintptr_t, uintptr_t> kinds;  // object -> type word low bits, or 3 for a header
        for (const Sampler::Sample& sample : samplesOf(sampler)) {
            if (sample.kind == Sampler::kNewObject)
                kinds[sample.object] = sample.type & 3;
            else if (sample.kind == Sampler::kNewObjectHeader)
                kinds[sample.object] = sample.type;
        }
        EXPECT_EQ(kinds[reinterpret_cast<uintptr_t>(&plain)], Sampler::kHeaderType);
        EXPECT_EQ(kinds[reinterpret_cast<uintptr_t>(text)], VmRCObject::kSampledString);
        EXPECT_EQ(kinds[reinterpret_cast<uintptr_t>(ns)], VmRCObject::kSampledNamespace);
    });
}

// The dispatch table a new-object record names survives a collection that
// finds nothing else naming it; an allocation no record names does not.
TEST_F(SamplerTest, ATableThatARecordNamesOutlivesTheSweep) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 1 << 20));
        ReleaseTicks release{clock};
        sampler.startSampling();
        int object = 0;
        // The weak references are kept; the stack is not scanned.
        TXgc::testing::TestRoot<2> refs(core.gc());
        [&] {
            void* table = core.gc()->alloc(64, TXgc::gcFlagZero);
            refs.slots[0] = weakRefTo(core, table);
            refs.slots[1] = weakRefTo(core, core.gc()->alloc(64, TXgc::gcFlagZero));
            sampler.recordAllocation(&object, 8);
            sampler.recordObjectType(&object, reinterpret_cast<uintptr_t>(table));
        }();
        fullCollection(core, false);
        EXPECT_FALSE(static_cast<TXgc::GCWeakRef*>(refs.slots[0])->isNull());
        EXPECT_TRUE(static_cast<TXgc::GCWeakRef*>(refs.slots[1])->isNull());
        EXPECT_TRUE(sampler.sampling());
    });
}

// Labels are kept once each, in the order first given, and outlive a
// collection that finds nothing else naming them.
TEST_F(SamplerTest, LabelsAreKeptOnceInTheirFirstOrder) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 1 << 20));
        TXgc::testing::TestRoot<1> refs(core.gc());
        [&] {
            for (const char* label : {"[swf]", "[render]", "[swf]", "[io]", "[render]"})
                sampler.addName(label);
            refs.slots[0] = weakRefTo(core, sampler.names().get(2));
        }();
        fullCollection(core, false);
        EXPECT_FALSE(static_cast<TXgc::GCWeakRef*>(refs.slots[0])->isNull());
        ASSERT_EQ(sampler.names().length(), 3u);
        const char* expected[] = {"[swf]", "[render]", "[io]"};
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(sampler.names().get(i), core.internCString(expected[i])) << i;
    });
}

TEST_F(SamplerTest, AFullBufferWithoutCallbackStopsAndFreesIt) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 4096));
        ReleaseTicks release{clock};
        sampler.startSampling();
        // The sampler stops itself while its tick thread waits in the
        // held clock: the stop must end that wait.
        for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && !clock.held.load();) {
        }
        ASSERT_TRUE(clock.held.load());
        int objects[512];
        for (int i = 0; i < 512 && sampler.sampling(); i++)
            sampler.recordAllocation(&objects[i], 8);
        EXPECT_FALSE(sampler.sampling());
        EXPECT_FALSE(sampler.hasBuffer());
        EXPECT_FALSE(sampler.tickThreadRunning());
    });
}

TEST_F(SamplerTest, TheCallbackDecidesWhetherSamplingGoesOn) {
    for (const bool goOn : {true, false}) {
        run([&](TestCore& core) {
            FakeClock clock;
            Sampler sampler(&core, smallBuffer(clock, 4096));
            ReleaseTicks release{clock};
            int calls = 0;
            sampler.setCallback([&] {
                calls++;
                sampler.clearSamples();
                return goOn;
            });
            sampler.startSampling();
            CallStackRecord frame;
            frame.enter(&core, PseudoName(1));
            // Fill the buffer past two thirds, then let a tick wait.
            int objects[512];
            for (int i = 0; i < 512 && sampler.endOfRecords() - sampler.firstRecord() < 3000; i++)
                sampler.recordAllocation(&objects[i], 8);
            clock.now = clock.now + 1000;
            sampler.tickFlag() = 1;
            sampler.takeSample();
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(sampler.sampling(), goOn);
            EXPECT_EQ(sampler.hasBuffer(), goOn);
        });
    }
}

// A sample point reached while the collector sweeps writes its sample but
// leaves the callback for the next one.
class SampleDuringSweep : public TXgc::GCEventHooks {
public:
    SampleDuringSweep(TXgc::GC* gc, Sampler& sampler) : GCEventHooks(gc), m_sampler(sampler) {}
    void presweep() override {
        m_sampler.tickFlag() = 1;
        m_sampler.takeSample();
    }

private:
    Sampler& m_sampler;
};

TEST_F(SamplerTest, TheCallbackWaitsWhileTheCollectorSweeps) {
    run([](TestCore& core) {
        FakeClock clock;
        Sampler sampler(&core, smallBuffer(clock, 4096));
        ReleaseTicks release{clock};
        int calls = 0;
        sampler.setCallback([&] {
            calls++;
            return true;
        });
        sampler.startSampling();
        CallStackRecord frame;
        frame.enter(&core, PseudoName(1));
        int objects[512];
        for (int i = 0; i < 512 && sampler.endOfRecords() - sampler.firstRecord() < 3000; i++)
            sampler.recordAllocation(&objects[i], 8);
        clock.now = clock.now + 1000;
        const uint32_t before = sampler.sampleCount();
        {
            SampleDuringSweep hooks(core.gc(), sampler);
            fullCollection(core, false);
        }
        EXPECT_EQ(calls, 0);
        EXPECT_GT(sampler.sampleCount(), before);
        clock.now = clock.now + 1000;
        sampler.tickFlag() = 1;
        sampler.takeSample();
        EXPECT_EQ(calls, 1);
    });
}

}  // namespace
}  // namespace Nerith::testing
