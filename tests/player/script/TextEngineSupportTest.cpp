// The text engine's support routines: engine error words raised as script
// errors, rotated text offsets, embedded fonts collected once.
#include <vector>

#include "tests/player/script/PlayerScriptTestSupport.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/script/TextEngineSupport.h"

namespace player_script_testing {
namespace {

class TextEngineSupportTest : public PlayerScriptTest {};

TEST_F(TextEngineSupportTest, ErrorWordsRaiseByTheirKind) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        struct Case {
            FontError word;
            const char* name;
            int32_t id;
        } cases[] = {
            {0, "", -1},
            {fontErrorCode(0, 0x1c, 7), "", -1},
            {fontErrorCode(kFontKindOutOfMemory, 0x0a, 1), "Error", 1000},
            {fontErrorCode(kFontKindMalformed, 0x06, 3), "Error", 2161},
            {fontErrorCode(kFontKindNoSuchFont, 0x3c, 2), "Error", 2161},
        };
        for (const Case& c : cases) {
            Raised error = raised(core, [&] { raiseFontEngineError(c.word, toplevel); });
            EXPECT_EQ(error.name, c.name) << std::hex << c.word;
            if (c.id >= 0) {
                EXPECT_EQ(error.id, c.id) << std::hex << c.word;
            }
        }
    });
}

TEST(TextOffsetTest, RotationsTurnTheOffset) {
    struct Case {
        int32_t rotation, x, y;
    } cases[] = {{0, 13, 14}, {1, 6, 13}, {2, 7, 6}, {3, 14, 7}, {9, 13, 14}};
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        rotateTextOffset(10, 10, c.rotation, 3, 4, &x, &y);
        EXPECT_EQ(x, c.x) << c.rotation;
        EXPECT_EQ(y, c.y) << c.rotation;
    }
}

void* recordObject(void* record) { return static_cast<char*>(record) + 1; }

TEST(CollectEmbeddedFontTest, EmbeddedFontsOnceSystemFontsNever) {
    FontSource memory{};
    memory.kind = kFontSourceMemory;
    FontSource system{};
    system.kind = kFontSourceSystem;
    char record[2];
    SfntFont embedded{};
    embedded.source = &memory;
    embedded.userData = record;
    SfntFont device{};
    device.source = &system;
    device.userData = record;
    std::vector<void*> fonts;
    collectEmbeddedFont(fonts, &embedded, recordObject);
    collectEmbeddedFont(fonts, &embedded, recordObject);
    collectEmbeddedFont(fonts, &device, recordObject);
    EXPECT_EQ(fonts, (std::vector<void*>{record + 1}));
}

}  // namespace
}  // namespace player_script_testing
