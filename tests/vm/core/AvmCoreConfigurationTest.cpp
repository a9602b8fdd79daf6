// The core's switches: the -verbose option, verbose-only rules and the
// method selectors they become, the console, and the bounded caches.
#include <cstring>
#include <string>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCWeakRef.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/values/BoundedCache.h"
#include "vm/strings/TextWriter.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith::testing {
namespace {

class AvmCoreConfigurationTest : public CoreTest {};

struct CapturedText : TextOutput {
    std::string text;
    void writeCString(const char* s) override { text += s; }
    void writeBytes(const char* bytes, size_t length) override { text.append(bytes, length); }
};

std::string unrecognisedOf(const VerboseOptionWords& words) {
    return words.unrecognised != nullptr ? std::string(words.unrecognised, words.unrecognisedLength) : "";
}

TEST(VerboseOptionsTest, TokensNameSwitchesByPrefix) {
    const struct {
        const char* text;
        uint32_t flags;
        const char* unrecognised;
    } cases[] = {
        {"", 0, ""},
        {"parse", kVerboseParse, ""},
        {"verifyall,bogus", kVerboseVerify, "bogus"},
        {"interp,traits,builtins,execpolicy",
         kVerboseInterp | kVerboseTraits | kVerboseBuiltins | kVerboseExecPolicy, ""},
        // The last unrecognised token is the one reported.
        {"first,parse,second", kVerboseParse, "second"},
        // A token shorter than a name does not match it.
        {"ver", 0, "ver"},
        // The text ends at the first character below a space.
        {"parse\nverify", kVerboseParse, ""},
        {",,traits,", kVerboseTraits, ""},
    };
    for (const auto& c : cases) {
        const VerboseOptionWords words = parseVerboseOptions(c.text);
        EXPECT_EQ(words.flags, c.flags) << c.text;
        EXPECT_EQ(unrecognisedOf(words), c.unrecognised) << c.text;
    }
    const VerboseOptionWords reports = parseVerboseOptions("memstats,sweep,occupancy");
    EXPECT_EQ(reports.flags, 0u);
    EXPECT_TRUE(reports.memoryStatistics && reports.sweepReport && reports.occupancyReport);
    EXPECT_EQ(reports.unrecognised, nullptr);
}

TEST(VerboseOptionsTest, SelectorsByNumberRangeNameAndPattern) {
    const struct {
        const char* text;
        MethodSelector::Kind kind;
        const char* description;
    } cases[] = {
        {"-12", MethodSelector::Kind::numberRange, "methods processed in the range -12"},
        {"5-9", MethodSelector::Kind::numberRange, "methods processed in the range 5-9"},
        {"7", MethodSelector::Kind::numberRange, "methods processed in the range 7-"},
        {"7x", MethodSelector::Kind::numberRange, "methods processed in the range 7-7"},
        {"%^Foo/.*%", MethodSelector::Kind::namePattern, "methods with names matching '^Foo/.*'"},
        {"%open", MethodSelector::Kind::namePattern, "methods with names matching 'open'"},
        {"Foo/bar", MethodSelector::Kind::exactName, "methods with a name that exactly matches 'Foo/bar'"},
        {"-x", MethodSelector::Kind::exactName, "methods with a name that exactly matches '-x'"},
    };
    for (const auto& c : cases) {
        MethodSelector* selector = MethodSelector::parse(c.text, std::strlen(c.text));
        ASSERT_NE(selector, nullptr) << c.text;
        EXPECT_EQ(selector->kind(), c.kind) << c.text;
        CapturedText out;
        TextWriter writer;
        writer.setSink(&out);
        selector->describe(writer);
        EXPECT_EQ(out.text, c.description);
        delete selector;
    }
    EXPECT_EQ(MethodSelector::parse("", 0), nullptr);

    const struct {
        const char* text;
        uint32_t number;
        bool selected;
    } numbers[] = {
        {"-12", 12, true},  {"-12", 13, false}, {"5-9", 4, false}, {"5-9", 5, true}, {"5-9", 9, true},
        {"5-9", 10, false}, {"7", 6, false},    {"7", 700, true},  {"7x", 7, true},  {"7x", 8, false},
    };
    for (const auto& c : numbers) {
        MethodSelector* selector = MethodSelector::parse(c.text, std::strlen(c.text));
        EXPECT_EQ(selector->selectsNumber(c.number), c.selected) << c.text << " " << c.number;
        delete selector;
    }
}

TEST_F(AvmCoreConfigurationTest, ConfigurationStartsAtItsDefaults) {
    run([](AvmCore& core) {
        const CoreConfiguration& config = core.config();
        EXPECT_EQ(config.verbose, 0u);
        EXPECT_EQ(config.verboseOnlyRules, nullptr);
        EXPECT_TRUE(config.osrEnabled);
        EXPECT_EQ(config.osrThreshold, 0u);
        EXPECT_FALSE(config.verifyAll);
        EXPECT_FALSE(config.verifyOnly);
        EXPECT_EQ(core.bindingsCache().limit(), 32);
        EXPECT_EQ(core.metadataCache().limit(), 1);
        EXPECT_EQ(core.signatureCache().limit(), 32);
    });
}

TEST_F(AvmCoreConfigurationTest, MemoryStatisticsSwitchTheCollectorsStatistics) {
    run([](AvmCore& core) {
        TXgc::PageHeapSettings& settings = core.gc()->heap()->settings();
        const bool before = settings.gcStats;
        settings.gcStats = false;
        const VerboseOptionWords words = core.readVerboseOptions("verify,memstats");
        EXPECT_EQ(words.flags, kVerboseVerify);
        EXPECT_TRUE(settings.gcStats);
        settings.gcStats = before;
    });
}

// No method is needed to ask about stages; rules decide only for methods.
TEST_F(AvmCoreConfigurationTest, VerboseForMeetsTheFlagsAndRulesThatSelectNothingSilenceMethods) {
    run([](AvmCore& core) {
        CapturedText console;
        core.setConsoleStream(&console);
        MethodInfo* const someMethod = reinterpret_cast<MethodInfo*>(uintptr_t(0x1000));
        core.config().verbose = kVerboseVerify | kVerboseParse;
        EXPECT_TRUE(core.verboseFor(kVerboseVerify));
        EXPECT_FALSE(core.verboseFor(kVerboseTraits));
        EXPECT_TRUE(core.verboseFor(kVerboseParse, someMethod));

        core.config().verboseOnlyRules = "\"\",";
        EXPECT_TRUE(core.verboseFor(kVerboseParse));
        EXPECT_FALSE(core.verboseFor(kVerboseParse, someMethod));
        EXPECT_EQ(console.text,
                  "warning: not able to parse verbose only rule :\n"
                  "warning: not able to parse verbose only rule :\n");
        // Parsed once.
        EXPECT_FALSE(core.verboseFor(kVerboseParse, someMethod));
        EXPECT_EQ(console.text.size(), 2 * std::strlen("warning: not able to parse verbose only rule :\n"));
        core.setConsoleStream(nullptr);
    });
}

// Rules that select methods by number or name: tests/vm/interpreter/InterpreterTraceTest.cpp.

// The cached objects stand in for bindings and signatures.
struct Cached : TXgc::GCObject {};

TEST_F(AvmCoreConfigurationTest, BoundedCacheEvictsAtItsLimitAndKeepsEntriesAlive) {
    run([](AvmCore& core) {
        TXgc::GC* gc = core.gc();
        core.randomState().seedForTesting(7);
        // The core's cache: the core, a root, keeps its entries reachable.
        BoundedCache& cache = core.bindingsCache();
        cache.setLimit(3);
        TXgc::GCWeakRef* refs[5];
        Cached* newest = nullptr;
        for (auto& ref : refs) {
            newest = new (gc, TXgc::gcFlagFinalize) Cached();
            ref = gc->getWeakRef(newest);
            cache.add(newest);
            EXPECT_TRUE(cache.contains(newest));
        }
        EXPECT_EQ(cache.count(), 3u);
        // Exactly the cached objects survive a collection that ignores the
        // stack; the others were evicted.
        TXgc::testing::TestRoot<5> keepRefs(gc);
        for (int i = 0; i < 5; i++)
            keepRefs.slots[i] = refs[i];
        gc->collect(false);
        int alive = 0;
        for (TXgc::GCWeakRef* ref : refs) {
            if (!ref->isNull()) {
                alive++;
                EXPECT_TRUE(cache.contains(ref->get()));
            }
        }
        EXPECT_EQ(alive, 3);
        EXPECT_FALSE(refs[4]->isNull());

        cache.setLimit(-1);
        EXPECT_EQ(cache.count(), 0u);
        EXPECT_EQ(cache.limit(), 0);
        for (int i = 0; i < 40; i++)
            cache.add(new (gc, TXgc::gcFlagFinalize) Cached());
        EXPECT_EQ(cache.count(), 40u);
    });
}

TEST_F(AvmCoreConfigurationTest, SetCacheSizeReportsUnderTraitsVerboseAndEmptiesTheCaches) {
    run([](AvmCore& core) {
        CapturedText console;
        core.setConsoleStream(&console);
        Cached* entry = new (core.gc(), TXgc::gcFlagFinalize) Cached();
        core.bindingsCache().add(entry);
        core.signatureCache().add(entry);
        core.setCacheSize(8, 0, 16);
        EXPECT_EQ(console.text, "");
        EXPECT_EQ(core.bindingsCache().count(), 0u);
        EXPECT_EQ(core.bindingsCache().limit(), 8);
        EXPECT_EQ(core.metadataCache().limit(), 0);
        EXPECT_EQ(core.signatureCache().limit(), 16);

        core.config().verbose = kVerboseTraits;
        core.setCacheSize(4, 2, 1);
        EXPECT_EQ(console.text, "setCacheSize: bindings 4 metadata 2\n");

        core.metadataCache().add(entry);
        core.flushCaches();
        EXPECT_EQ(core.metadataCache().count(), 0u);
        EXPECT_EQ(core.metadataCache().limit(), 2);
        core.setConsoleStream(nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing
