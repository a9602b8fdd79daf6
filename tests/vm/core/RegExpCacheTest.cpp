// The core's cache of compiled patterns: keyed by the identity of the two
// strings, least recently used entries go first, the statistics that switch
// a cache that does not pay off, and the sweep that empties it.
#include <string>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/RegExpCache.h"

namespace Nerith::testing {
namespace {

class RegExpCacheTest : public CoreTest {};

// Stand-ins for compiled patterns: the cache hands them back and never
// looks at them.
struct PatternStandIns {
    char cells[8] = {};
    CompiledRegExp* at(int i) { return reinterpret_cast<CompiledRegExp*>(&cells[i]); }
};

// A lookup of the pair that fills what it misses with `compiled`.
bool lookUpAndFill(RegExpCache& cache, String* source, String* flags, CompiledRegExp* compiled) {
    const RegExpCache::Lookup found = cache.lookup(source, flags);
    if (!found.hit && found.entry != nullptr)
        found.entry->fill(source, flags, compiled, 0x800, false, false);
    return found.hit;
}

TEST_F(RegExpCacheTest, PairsAreFoundByTheIdentityOfTheirStrings) {
    run([](AvmCore& core) {
        RegExpCache cache;
        PatternStandIns patterns;
        String* source = core.internCString("a+");
        String* flags = core.internCString("g");
        String* sameText = core.newStringFromCString("a+");
        String* source0 = core.internCString("b");

        const RegExpCache::Lookup miss = cache.lookup(source, flags);
        ASSERT_FALSE(miss.hit);
        ASSERT_NE(miss.entry, nullptr);
        const uint32_t countBefore = refCountOf(source);
        miss.entry->fill(source, flags, patterns.at(0), 0x801, true, true);
        EXPECT_EQ(refCountOf(source), countBefore + 1) << "an entry holds its key strings";

        EXPECT_TRUE(cache.contains(source, flags));
        const RegExpCache::Lookup hit = cache.lookup(source, flags);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.entry->compiled, patterns.at(0));
        EXPECT_EQ(hit.entry->options, 0x801);
        EXPECT_TRUE(hit.entry->global);
        EXPECT_TRUE(hit.entry->hasNamedGroups);
        // Equal text is not the same key, nor is a missing flags string.
        EXPECT_FALSE(cache.contains(sameText, flags));
        EXPECT_FALSE(cache.contains(source, nullptr));
        EXPECT_FALSE(cache.contains(source0, flags));
        EXPECT_FALSE(lookUpAndFill(cache, source, nullptr, patterns.at(1)));
        EXPECT_TRUE(cache.contains(source, nullptr));
        EXPECT_TRUE(cache.contains(source, flags));

        cache.clear();
        EXPECT_FALSE(cache.contains(source, flags));
        EXPECT_EQ(refCountOf(source), countBefore);
    });
}

TEST_F(RegExpCacheTest, TheLeastRecentlyUsedEntryGivesWay) {
    run([](AvmCore& core) {
        RegExpCache cache;
        PatternStandIns patterns;
        String* sources[5];
        for (int i = 0; i < 5; i++)
            sources[i] = core.internString(core.intToString(i));
        for (int i = 0; i < 4; i++)
            EXPECT_FALSE(lookUpAndFill(cache, sources[i], nullptr, patterns.at(i)));
        // 0 is used again, so 1 is now the oldest.
        EXPECT_TRUE(lookUpAndFill(cache, sources[0], nullptr, patterns.at(7)));
        EXPECT_FALSE(lookUpAndFill(cache, sources[4], nullptr, patterns.at(4)));
        EXPECT_FALSE(cache.contains(sources[1], nullptr));
        for (int i : {0, 2, 3, 4})
            EXPECT_TRUE(cache.contains(sources[i], nullptr)) << i;
        // A test of presence leaves the order alone: 2 goes next.
        EXPECT_TRUE(cache.contains(sources[2], nullptr));
        EXPECT_FALSE(lookUpAndFill(cache, sources[1], nullptr, patterns.at(1)));
        EXPECT_FALSE(cache.contains(sources[2], nullptr));
        EXPECT_TRUE(cache.contains(sources[3], nullptr));
        EXPECT_EQ(cache.lookup(sources[0], nullptr).entry->compiled, patterns.at(0));
    });
}

// A thousand lookups are a trial; a stream of distinct patterns beyond it
// switches the cache off until the next sweep.
TEST_F(RegExpCacheTest, DistinctPatternsSwitchTheCacheOffUntilASweep) {
    run([](AvmCore& core) {
        RegExpCache& cache = core.regExpCache();
        cache.clear();
        PatternStandIns patterns;
        String* reused = core.internCString("kept");
        // A pattern whose compile never fills its entry is never found
        // again: every lookup of it is a new pattern. (Nothing here
        // allocates, so no sweep empties the cache meanwhile.)
        String* neverFilled = core.internCString("never filled");
        for (uint32_t i = 0; i < RegExpCache::kTrialLookups; i++) {
            EXPECT_FALSE(cache.lookup(neverFilled, nullptr).hit);
            ASSERT_FALSE(cache.isOff()) << "after lookup " << i + 1;
        }
        EXPECT_FALSE(cache.lookup(neverFilled, nullptr).hit);
        EXPECT_TRUE(cache.isOff());
        // Off: nothing is found and nothing is offered to fill.
        const RegExpCache::Lookup off = cache.lookup(reused, nullptr);
        EXPECT_FALSE(off.hit);
        EXPECT_EQ(off.entry, nullptr);

        fullCollection(core);
        EXPECT_FALSE(cache.isOff());
        EXPECT_FALSE(lookUpAndFill(cache, reused, nullptr, patterns.at(1)));
        EXPECT_TRUE(cache.contains(reused, nullptr));
        fullCollection(core);
        EXPECT_FALSE(cache.contains(reused, nullptr)) << "a sweep empties the cache";
    });
}

// Patterns used again before they give way keep the cache on, however
// many lookups there are, even with more patterns than entries.
TEST_F(RegExpCacheTest, ReuseKeepsTheCacheOn) {
    run([](AvmCore& core) {
        RegExpCache cache;
        PatternStandIns patterns;
        String* sources[6];
        for (int i = 0; i < 6; i++)
            sources[i] = core.internString(core.intToString(i));
        for (int round = 0; round < 500; round++) {
            for (int i = 0; i < 6; i++) {
                EXPECT_FALSE(lookUpAndFill(cache, sources[i], nullptr, patterns.at(i)));
                EXPECT_TRUE(lookUpAndFill(cache, sources[i], nullptr, patterns.at(i)));
            }
        }
        EXPECT_FALSE(cache.isOff());
        EXPECT_TRUE(cache.contains(sources[5], nullptr));
    });
}

}  // namespace
}  // namespace Nerith::testing
