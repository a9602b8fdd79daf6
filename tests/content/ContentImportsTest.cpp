// Characters imported by name from an exporting content: forwarders to the
// exporter's characters, the importer's own ids kept, the exporter's
// DoInitAction code queued once however often it is imported from, names
// found through the contents imported from, and script content refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

class ContentImportsTest : public player_testing::PlayerTest {
protected:
    // The root content as an exporter of SWF 8 whose ids 5 and 6 are exported as "hero" and
    // "tile", with one DoInitAction tag; its definitions have run.
    static ScriptPlayer* exporterOf(CorePlayer& player) {
        SwfGen::SwfTimelineWriter timeline;
        timeline.defineShape(5, SRECT{0, 20, 0, 20});
        timeline.defineShape(6, SRECT{0, 20, 0, 20});
        SwfGen::SwfBuffer exports;
        exports.ui16(2);
        exports.ui16(5);
        exports.string("hero");
        exports.ui16(6);
        exports.string("tile");
        timeline.tag(SwfTag::kExportAssets, exports);
        SwfGen::SwfBuffer init;
        init.ui16(5);
        init.ui8(0);  // ActionEnd
        timeline.tag(SwfTag::kDoInitAction, init);
        timeline.showFrame();
        timeline.end();
        SwfGen::SwfHeader header;
        header.version = 8;
        ScriptPlayer* exporter = player.rootPlayer();
        content_testing::feedSwf(exporter, SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None));
        exporter->checkLoadedFrames();
        return exporter;
    }
    // An ImportAssets2 body naming the pairs.
    static std::vector<uint8_t> importBody(const std::vector<std::pair<uint16_t, std::string>>& names) {
        SwfGen::SwfBuffer body;
        body.string("lib.swf");
        body.ui16(1);
        body.ui16(uint32_t(names.size()));
        for (const auto& [id, name] : names) {
            body.ui16(id);
            body.string(name);
        }
        return body.bytes();
    }
    static void importInto(ScriptPlayer* importer, ScriptPlayer* exporter, const std::vector<uint8_t>& body) {
        importer->setPendingImport(body.data(), body.size(), 1);
        importer->resolveImports(exporter, true);
        EXPECT_EQ(importer->pendingImportLevel(), -1);
    }
};

TEST_F(ContentImportsTest, ImportedIdsForwardToTheExporterAndItsInitCodeIsQueuedOnce) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* exporter = exporterOf(player);
        ASSERT_NE(exporter->findExportedCharacter("hero"), nullptr);
        ScriptPlayer* importer = ScriptPlayer::create(&player);
        importer->setSwfVersion(8);
        SCharacter* own = importer->createCharacter(1);
        ActionList* initQueue = player.actionQueue(1);
        const uint32_t queuedBefore = initQueue->count();

        importInto(importer, exporter, importBody({{1, "hero"}, {2, "hero"}, {3, "missing"}}));
        EXPECT_EQ(importer->findCharacter(1), own) << "an id the importer defines keeps its character";
        EXPECT_EQ(importer->findCharacter(2), exporter->findCharacter(5));
        EXPECT_EQ(importer->findCharacter(3), nullptr);
        EXPECT_TRUE(importer->importsFrom(exporter));
        EXPECT_EQ(initQueue->count(), queuedBefore + 1);
        // The name now maps to the forwarder; a name only the exporter
        // exports is found through it.
        EXPECT_EQ(importer->findExportedCharacter("hero")->kind(), SCharacter::kImportForwarder);
        EXPECT_EQ(importer->findExportedCharacter("tile"), exporter->findCharacter(6));

        importInto(importer, exporter, importBody({{4, "tile"}}));
        EXPECT_EQ(importer->findCharacter(4), exporter->findCharacter(6));
        EXPECT_EQ(initQueue->count(), queuedBefore + 1) << "a second import runs no init code again";
        EXPECT_FALSE(player.contentError());
    }));
}

TEST_F(ContentImportsTest, RefusedMixedOrCutImportsBindWhatTheyMay) {
    const std::vector<uint8_t> body = importBody({{2, "hero"}, {3, "tile"}});
    const struct {
            const char* what;
            bool scriptVersion3;
            bool allowed;
            size_t cut;
            bool bound2, bound3, contentError;
        } cases[] = {
            {"script content", true, true, 0, false, false, false},
            {"a refused check", false, false, 0, false, false, false},
            {"a body cut inside its second name", false, true, 3, true, false, true},
        };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* exporter = exporterOf(player);
            ScriptPlayer* importer = ScriptPlayer::create(&player);
            importer->setSwfVersion(8);
            importer->setScriptVersion3(c.scriptVersion3);
            importer->setPendingImport(body.data(), body.size() - c.cut, 1);
            importer->resolveImports(exporter, c.allowed);
            EXPECT_EQ(importer->pendingImportLevel(), -1) << c.what;
            EXPECT_EQ(importer->findCharacter(2) != nullptr, c.bound2) << c.what;
            EXPECT_EQ(importer->findCharacter(3) != nullptr, c.bound3) << c.what;
            EXPECT_EQ(player.contentError(), c.contentError) << c.what;
        }));
    }
}

}  // namespace
