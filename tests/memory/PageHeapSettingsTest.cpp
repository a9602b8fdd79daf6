// Heap settings: defaults, the environment limits and the collector options.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>

#include "memory/PageHeapSettings.h"

namespace TXgc {
namespace {

class PageHeapSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clearEnv(); }
    void TearDown() override { clearEnv(); }
    static void clearEnv() {
        unsetenv("TXGC_HEAP_LIMIT");
        unsetenv("TXGC_HEAP_SOFT_LIMIT");
    }
};

TEST_F(PageHeapSettingsTest, Defaults) {
    PageHeapSettings s;
    EXPECT_EQ(s.initialSize, 512u);
    EXPECT_EQ(s.heapLimit, 0xFFFFFFFFu);
    EXPECT_EQ(s.heapSoftLimit, 0u);
    EXPECT_EQ(s.oomExitCode, 0);
    EXPECT_TRUE(s.useVirtualMemory);
    EXPECT_TRUE(s.releaseWholeRegions);
    EXPECT_TRUE(s.commitAfterMerge);
    EXPECT_TRUE(s.returnMemory);
    EXPECT_FALSE(s.verbose);
    EXPECT_FALSE(s.gcStats);
    EXPECT_EQ(s.load[0], 2.5);
    EXPECT_EQ(s.loadCutoff[6], DBL_MAX);
}

TEST_F(PageHeapSettingsTest, LimitsComeFromTheEnvironmentInBaseTen) {
    const struct {
        const char* limit;
        const char* soft;
        uint32_t heapLimit;
        uint32_t heapSoftLimit;
    } cases[] = {
        {"2048", "1024", 2048, 1024},
        {"010", "0x10", 10, 0},  // base 10: a leading zero is no octal prefix, "0x" stops at the x
        {"99999999999", nullptr, 0xFFFFFFFFu, 0},  // saturates at the 32-bit page count
        {"none", nullptr, 0xFFFFFFFFu, 0},         // not a number: the default stays
    };
    for (const auto& c : cases) {
        clearEnv();
        setenv("TXGC_HEAP_LIMIT", c.limit, 1);
        if (c.soft != nullptr)
            setenv("TXGC_HEAP_SOFT_LIMIT", c.soft, 1);
        PageHeapSettings s;
        EXPECT_EQ(s.heapLimit, c.heapLimit) << c.limit;
        EXPECT_EQ(s.heapSoftLimit, c.heapSoftLimit) << (c.soft ? c.soft : "");
    }
}

struct OptionCase {
    const char* word;
    const char* next;
    bool recognised;
    bool error;
};

TEST_F(PageHeapSettingsTest, FlagOptions) {
    PageHeapSettings s;
    bool error = true;
    EXPECT_TRUE(s.parseOption("-memstats", error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(s.gcStats && s.gcStatsAtExit);
    EXPECT_FALSE(s.verbose);

    PageHeapSettings v;
    EXPECT_TRUE(v.parseOption("-memstats-verbose", error));
    EXPECT_TRUE(v.gcStats && v.gcStatsAtExit && v.verbose);

    EXPECT_TRUE(v.parseOption("-eagersweep", error));
    EXPECT_TRUE(v.eagerSweep);

    error = true;
    EXPECT_FALSE(v.parseOption("-frobnicate", error));
    EXPECT_FALSE(error) << "an unknown word is no error";
    EXPECT_FALSE(v.parseOption("-memstatsx", error));
}

TEST_F(PageHeapSettingsTest, MemLimitTakesItsValueFromTheWordOrTheNextArgument) {
    const OptionCase cases[] = {
        {"-memlimit=2048", nullptr, true, false},
        {"-memlimit 2048", nullptr, true, false},
        {"-memlimit", "2048", true, false},
        {"-memlimit2048", nullptr, true, false},
        {"-memlimit= =2048", nullptr, true, false},
        {"-memlimit", nullptr, true, true},
        {"-memlimit=20x", nullptr, true, true},
        {"-memlimit=-5", nullptr, true, true},
        {"-memlimit=4294967296", nullptr, true, true},
    };
    for (const OptionCase& c : cases) {
        PageHeapSettings s;
        bool error = !c.error;
        EXPECT_EQ(s.parseOption(c.word, error, c.next), c.recognised) << c.word;
        EXPECT_EQ(error, c.error) << c.word;
        EXPECT_EQ(s.heapLimit, c.error ? 0xFFFFFFFFu : 2048u) << c.word;
    }
}

TEST_F(PageHeapSettingsTest, LoadListReplacesTheFirstEntriesAndEndsWithAnInfiniteCutoff) {
    PageHeapSettings s;
    bool error = true;
    EXPECT_TRUE(s.parseOption("-load", error, "3"));
    EXPECT_FALSE(error);
    EXPECT_EQ(s.load[0], 3.0);
    EXPECT_EQ(s.loadCutoff[0], DBL_MAX);
    EXPECT_EQ(s.load[1], 2.0) << "the rest is kept, though never reached";

    PageHeapSettings t;
    EXPECT_TRUE(t.parseOption("-load=3,10,2", error));
    EXPECT_FALSE(error);
    EXPECT_EQ(t.load[0], 3.0);
    EXPECT_EQ(t.loadCutoff[0], 10.0);
    EXPECT_EQ(t.load[1], 2.0);
    EXPECT_EQ(t.loadCutoff[1], DBL_MAX);
    EXPECT_EQ(t.load[2], 1.75);

    PageHeapSettings u;
    EXPECT_TRUE(u.parseOption("-load 4,20,3,40", error));
    EXPECT_EQ(u.loadCutoff[0], 20.0);
    EXPECT_EQ(u.load[1], 3.0);
    EXPECT_EQ(u.loadCutoff[1], DBL_MAX) << "the last cutoff used becomes infinite";
}

TEST_F(PageHeapSettingsTest, BadLoadListsLeaveTheTableUnchanged) {
    const char* bad[] = {
        "2,1,2,1,2,1,2,1,2,1,2,1,2,1,2",  // an eighth entry
        "1,10",                           // a factor must exceed 1
        "3,-1",                           // cutoffs are not negative
        "3,10x",                          // trailing text
        "3,10,",                          // a missing entry
        "2,x",
        "",
    };
    const PageHeapSettings defaults;
    for (const char* value : bad) {
        PageHeapSettings s;
        bool error = false;
        EXPECT_TRUE(s.parseOption("-load", error, value)) << value;
        EXPECT_TRUE(error) << value;
        for (int i = 0; i < PageHeapSettings::kLoadEntries; ++i) {
            EXPECT_EQ(s.load[i], defaults.load[i]) << value;
            EXPECT_EQ(s.loadCutoff[i], defaults.loadCutoff[i]) << value;
        }
    }
}

TEST_F(PageHeapSettingsTest, LoadCeilingAndGcWorkRanges) {
    const struct {
        const char* word;
        const char* next;
        bool error;
        double ceiling;
        double work;
    } cases[] = {
        {"-loadCeiling", "1.5", false, 1.5, 0.25}, {"-loadCeiling=1", nullptr, false, 1.0, 0.25},
        {"-loadCeiling", "0.5", true, 1.15, 0.25}, {"-loadCeiling=2x", nullptr, true, 1.15, 0.25},
        {"-gcwork", "0.5", false, 1.15, 0.5},      {"-gcwork=1", nullptr, false, 1.15, 1.0},
        {"-gcwork", "0", true, 1.15, 0.25},        {"-gcwork", "1.5", true, 1.15, 0.25},
    };
    for (const auto& c : cases) {
        PageHeapSettings s;
        bool error = !c.error;
        EXPECT_TRUE(s.parseOption(c.word, error, c.next)) << c.word;
        EXPECT_EQ(error, c.error) << c.word << " " << (c.next ? c.next : "");
        EXPECT_EQ(s.loadCeiling, c.ceiling) << c.word;
        EXPECT_EQ(s.markWorkFraction, c.work) << c.word;
        EXPECT_EQ(s.load[0], 2.5) << "-loadCeiling is not -load";
    }
}

}  // namespace
}  // namespace TXgc
