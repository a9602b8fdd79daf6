// A clip's properties by index as script writes and reads them, the
// player's quality names, and stage points taken into a clip.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/DisplayList.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/geometry/FloatGeometry.h"
#include "display/geometry/Matrix.h"
#include "legacy/DisplayPropertyIndex.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using ClipPropertiesTest = NativeTest;

ScriptThread* propertyTestClip(CorePlayer& player) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
    node->setName("clip");
    root->rootNode()->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    return timeline;
}

double readNumber(CorePlayer& player, ScriptThread* clip, int32_t index) {
    ScriptAtom value;
    EXPECT_TRUE(player.getClipProperty(clip, index, &value));
    return value.getNumber();
}

TEST_F(ClipPropertiesTest, WrittenValuesReadBackAsScriptSeesThem) {
    withNatives(8, [](CorePlayer& player) {
        ScriptThread* clip = propertyTestClip(player);
        const struct {
            int32_t index;
            double written;
            double read;
        } cases[] = {
            {kPropertyRotation, 270, -90},
            {kPropertyRotation, 540, 180},
            {kPropertyAlpha, 50, 50},
            {kPropertyX, 10.07, 10.05},
            {kPropertyXScale, 150, 150},
        };
        for (const auto& c : cases) {
            player.setClipPropertyValue(clip, c.index, numberOf(player, c.written));
            EXPECT_DOUBLE_EQ(readNumber(player, clip, c.index), c.read) << c.index << " " << c.written;
        }
        EXPECT_EQ(clip->rootNode()->aux().colorTransform.alphaMultiplier, 128);

        const double width = readNumber(player, clip, kPropertyWidth);
        player.setClipPropertyValue(clip, kPropertyWidth, numberOf(player, -10));
        EXPECT_EQ(readNumber(player, clip, kPropertyWidth), width) << "a negative width is ignored";
        player.setClipPropertyValue(clip, kPropertyX, stringOf(player, "not a number"));
        EXPECT_DOUBLE_EQ(readNumber(player, clip, kPropertyX), 10.05) << "NaN changes nothing";

        ScriptAtom value;
        EXPECT_TRUE(player.getClipProperty(clip, 13, &value));
        EXPECT_EQ(textOf(value), "clip");
        player.setClipPropertyValue(clip, 13, stringOf(player, "renamed"));
        player.setClipPropertyValue(clip, 13, ScriptAtom::null());
        EXPECT_TRUE(player.getClipProperty(clip, 13, &value));
        EXPECT_EQ(textOf(value), "renamed") << "null keeps the name";
        EXPECT_TRUE(player.getClipProperty(clip, 11, &value));
        EXPECT_EQ(textOf(value), "/renamed");
        EXPECT_FALSE(player.getClipProperty(clip, 22, &value));
        EXPECT_TRUE(value.isUndefined());
    });
}

TEST_F(ClipPropertiesTest, QualityByNumberAndByName) {
    withNatives(8, [](CorePlayer& player) {
        ScriptThread* clip = propertyTestClip(player);
        const struct {
            double highQuality;
            const char* name;
        } numbers[] = {{1, "HIGH"}, {2, "BEST"}, {0, "LOW"}};
        for (const auto& c : numbers) {
            player.setClipPropertyValue(clip, kPropertyHighQuality, numberOf(player, c.highQuality));
            ScriptAtom quality;
            player.getClipProperty(clip, 19, &quality);
            EXPECT_EQ(textOf(quality), c.name) << c.highQuality;
        }
        const struct {
            const char* written;
            int32_t level;
            bool best;
            bool linear;
            bool automatic;
        } names[] = {
            {"best", 2, true, false, false},
            {"16x16linear", 4, true, true, false},
            {"AutoLow", 0, false, false, true},
            {"ultra", 0, false, false, true},
        };
        for (const auto& c : names) {
            player.setClipPropertyValue(clip, 19, stringOf(player, c.written));
            EXPECT_EQ(player.quality(), c.level) << c.written;
            EXPECT_EQ(player.bestQuality(), c.best) << c.written;
            EXPECT_EQ(player.linearQuality(), c.linear) << c.written;
            EXPECT_EQ(player.autoQuality(), c.automatic) << c.written;
        }
        player.setClipPropertyValue(clip, kPropertySoundBufferTime, numberOf(player, 9.8));
        EXPECT_EQ(player.soundBufferTime(), 9);
    });
}

TEST_F(ClipPropertiesTest, AStagePointMapsIntoTheClipThroughItsMatricesAndTheStages) {
    withNatives(8, [](CorePlayer& player) {
        SObject* node = propertyTestClip(player)->rootNode();
        MATRIX placed;
        placed.setFloatScale(2, 2);
        placed.tx = 100;
        placed.ty = 40;
        node->setMatrix(placed);
        MATRIX stage;
        stage.setTranslation(20, 0, MatrixForm::Float);
        player.displayList()->setDisplayMatrix(stage);

        FloatPoint point{300, 240};
        player.globalToLocalFloat(node, point, false);
        EXPECT_FLOAT_EQ(point.x, 100);
        EXPECT_FLOAT_EQ(point.y, 100);
        point = {320, 240};
        player.globalToLocalFloat(node, point, true);
        EXPECT_FLOAT_EQ(point.x, 100) << "the stage's matrix comes last";
        EXPECT_FLOAT_EQ(point.y, 100);

        placed.setFloatScale(0, 0);
        node->setMatrix(placed);
        point = {300, 240};
        player.globalToLocalFloat(node, point, false);
        EXPECT_FLOAT_EQ(point.x, 300) << "a singular chain leaves the point";

        // A node on no display list: mapped by its own matrix, except for
        // runtimes before 9.
        SObject* detached = SObject::create(player.gc());
        placed.setFloatScale(2, 2);
        detached->setMatrix(placed);
        point = {300, 240};
        player.globalToLocalFloat(detached, point, false);
        EXPECT_FLOAT_EQ(point.x, 150);
        player.setMinApiVersion(8);
        point = {300, 240};
        player.globalToLocalFloat(detached, point, false);
        EXPECT_FLOAT_EQ(point.x, 300);
    });
}

TEST_F(ClipPropertiesTest, AContentThatHidesItsUrlShowsOtherDomainsOnlyItsSchemeAndHost) {
    withNatives(8, [](CorePlayer& player) {
        const char* kUrl = "http://games.example/tiles/main.swf?level=3";
        auto remoteContext = [&](const char* text, ScriptPlayer* content) {
            UrlResolution url;
            EXPECT_TRUE(url.set(text));
            return player.securityContexts().createContext(player.gc(), url, SecurityContext::kRemote, content, 8,
                                                          false, false);
        };
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setLevelNumber(1);
        content->setUrl(kUrl);
        content->setSecurityContext(remoteContext(kUrl, content));
        SObject* node = SObject::create(player.gc());
        node->setCharacter(SCharacter::create(content, 1, SCharacter::kSprite, 39));
        player.rootPlayer()->rootNode()->addChild(node);
        ScriptThread* clip = ScriptThread::create(&player, content);
        clip->setRootNode(node);
        node->setThread(clip);
        SecurityContext* other = remoteContext("http://other.example/reader.swf", nullptr);
        auto urlSeenFrom = [&](SecurityContext* reader) {
            player.setCurrentSecurityContext(reader);
            ScriptAtom value;
            EXPECT_TRUE(player.getClipProperty(clip, 15, &value));
            return textOf(value);
        };

        EXPECT_EQ(urlSeenFrom(other), kUrl) << "shown whole unless hidden";
        content->setHidesUrl(true);
        EXPECT_EQ(urlSeenFrom(other), "http://games.example/");
        EXPECT_EQ(urlSeenFrom(content->securityContext()), kUrl) << "its own code sees it whole";
    });
}

}  // namespace
}  // namespace natives_testing
