// Blend modes by the values legacy script sets: names in exact case,
// numbers truncated into 1..15, null back to "normal"; 15 is stored without
// a name and "opaque" is 0, which reads as nothing.
#include <gtest/gtest.h>

#include "legacy/natives/BlendModeNames.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using BlendModeNamesTest = NativeTest;

TEST_F(BlendModeNamesTest, ValuesBecomeModesOrAreRefused) {
    withNatives(8, [](CorePlayer& player) {
        struct Case {
            const char* what;
            ScriptAtom value;
            int32_t mode;  // -1: refused
        };
        const Case cases[] = {
            {"Normal", legacy_testing::stringOf(player, "Normal"), -1},
            {"normal", legacy_testing::stringOf(player, "normal"), 1},
            {"opaque", legacy_testing::stringOf(player, "opaque"), 0},
            {"14.9", legacy_testing::numberOf(player, 14.9), 14},
            {"0", legacy_testing::numberOf(player, 0), -1},
            {"16", legacy_testing::numberOf(player, 16), -1},
            {"15", legacy_testing::numberOf(player, 15), 15},
            {"null", ScriptAtom::null(), 1},
            {"true", ScriptAtom::boolean(true), -1},
        };
        for (const Case& c : cases) {
            uint8_t mode = 200;
            const bool taken = blendModeFromValue(&player, c.value, mode);
            EXPECT_EQ(taken ? int32_t(mode) : -1, c.mode) << c.what;
            if (!taken) {
                EXPECT_EQ(mode, 200) << c.what << ": left alone";
            }
        }
        EXPECT_EQ(blendModeName(15), nullptr);
        EXPECT_STREQ(blendModeName(14), "hardlight");
    });
}

}  // namespace
}  // namespace natives_testing
