// Legacy action tags and clip events of a timeline: what they queue on the
// player's action queues (which are emptied unrun), the events delivered
// once per frame, and the frame jumps of clips that act as buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace SwfGen;
using content_testing::feedSwf;

constexpr uint32_t kNormalActions = 0;
constexpr uint32_t kInitActions = 1;
constexpr uint32_t kDoActionCode = 12;
constexpr uint32_t kDoInitActionCode = 59;
constexpr uint32_t kFileAttributesScript = 0x08;
constexpr uint32_t kPlaceObject2Code = 26;
constexpr uint32_t kEnterFrameEvent = 0x2;
constexpr uint32_t kConstructEvent = 0x40000;

class LegacyActionTagsTest : public player_testing::PlayerTest {
protected:
    template <class Body>
    void withRoot(const SwfTimelineWriter& timeline, uint8_t version, uint16_t frames, Body&& body) {
        SwfHeader header;
        header.version = version;
        header.frameCount = frames;
        const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            feedSwf(root, file);
            ASSERT_EQ(root->status(), 0);
            body(player, root);
        }));
    }
};

SwfBuffer actionBytes(std::initializer_list<uint8_t> bytes) {
    SwfBuffer body;
    for (uint8_t byte : bytes)
        body.ui8(byte);
    return body;
}

SwfBuffer initActionBody(uint16_t spriteId) {
    SwfBuffer body;
    body.ui16(spriteId);
    body.ui8(0x07);  // stop
    body.ui8(0x00);
    return body;
}

TEST_F(LegacyActionTagsTest, DoInitActionForOneSpriteInTwoFramesQueuesOnce) {
    SwfTimelineWriter sprite;
    sprite.showFrame();
    sprite.end();
    SwfTimelineWriter timeline;
    timeline.defineSprite(5, 1, sprite);
    timeline.tag(kDoInitActionCode, initActionBody(5));
    timeline.showFrame();
    timeline.tag(kDoInitActionCode, initActionBody(5));
    timeline.tag(kDoInitActionCode, initActionBody(77));  // no such sprite
    timeline.showFrame();
    timeline.end();
    withRoot(timeline, 8, 2, [](CorePlayer& player, ScriptPlayer* root) {
        root->advanceFrame(2, false);
        ASSERT_EQ(root->currentFrame(), 1);
        ActionList* init = player.actionQueue(kInitActions);
        ASSERT_EQ(init->count(), 1u);
        EXPECT_EQ(init->head()->eventIndex, ActionRecord::kPlainActions);
        EXPECT_EQ(init->head()->target.get(), root);
        EXPECT_EQ(init->head()->lengthLimit, 2) << "the bytes after the sprite id";
    });
}

// Frame 0 plays; a jump to frame 2 passes frame 1 by seeking, which queues
// nothing, and runs frame 2's actions.
TEST_F(LegacyActionTagsTest, DoActionQueuesInLegacyContentOnlyAndNotWhileSeeking) {
    const struct {
        const char* name;
        bool scriptContent;
        uint8_t version;
        uint32_t expected;
    } cases[] = {{"legacy content", false, 8, 2}, {"script content", true, 10, 0}};
    for (const auto& c : cases) {
        SwfTimelineWriter timeline;
        if (c.scriptContent)
            timeline.fileAttributes(kFileAttributesScript);
        for (int frame = 0; frame < 3; frame++) {
            timeline.tag(kDoActionCode, actionBytes({0x07, 0x00}));  // stop
            timeline.showFrame();
        }
        timeline.end();
        withRoot(timeline, c.version, 3, [&](CorePlayer& player, ScriptPlayer* root) {
            ActionList* normal = player.actionQueue(kNormalActions);
            root->advanceFrame(1, false);
            root->gotoFrame(2);
            ASSERT_EQ(root->currentFrame(), 2) << c.name;
            EXPECT_EQ(normal->count(), c.expected) << c.name;
            if (c.expected != 0) {
                EXPECT_EQ(normal->head()->lengthLimit, 2) << c.name;
            }
        });
    }
}

TEST_F(LegacyActionTagsTest, ALoadEventIsDeliveredOncePerFrameAndEnterFrameClearsThat) {
    SwfTimelineWriter timeline;
    timeline.showFrame();
    timeline.end();
    withRoot(timeline, 6, 1, [](CorePlayer& player, ScriptPlayer* root) {
        constexpr uint32_t kLoad = 0x1;
        constexpr uint32_t kEnterFrame = 0x2;
        ActionList* normal = player.actionQueue(kNormalActions);
        EXPECT_EQ(root->handleClipEvent(kLoad, false, nullptr), 1);
        EXPECT_EQ(root->handleClipEvent(kLoad, false, nullptr), 0);
        EXPECT_EQ(normal->count(), 1u);
        EXPECT_EQ(normal->head()->eventIndex, 0);
        EXPECT_EQ(normal->head()->lengthLimit, ActionRecord::kNoLengthLimit);
        EXPECT_EQ(root->handleClipEvent(kEnterFrame, false, nullptr), 0) << "no handler";
        EXPECT_EQ(root->handleClipEvent(kLoad, false, nullptr), 1);
        // An event of no known kind is dropped.
        EXPECT_EQ(root->handleClipEvent(0x3, false, nullptr), 0);
    });
}

// Each frame step delivers enterFrame first: a clip with a handler gets an
// entry per frame, and the one-shot events may come again.
TEST_F(LegacyActionTagsTest, EveryFrameStepDeliversEnterFrame) {
    SwfTimelineWriter timeline;
    timeline.showFrame();
    timeline.showFrame();
    timeline.end();
    withRoot(timeline, 6, 2, [](CorePlayer& player, ScriptPlayer* root) {
        constexpr uint32_t kLoad = 0x1;
        ActionList* normal = player.actionQueue(kNormalActions);
        root->advanceFrame(1, false);
        ASSERT_NE(root->legacyObject(), nullptr);
        EXPECT_EQ(root->handleClipEvent(kLoad, false, nullptr), 1);
        EXPECT_EQ(root->handleClipEvent(kLoad, false, nullptr), 0);
        player.defineNativeFunction(root->legacyObject(), "onEnterFrame", [](NativeCallInfo*) {}, 0);
        const uint32_t before = normal->count();
        root->advanceFrame(1, false);
        ASSERT_EQ(normal->count(), before + 1);
        const ActionRecord* last = normal->head();
        while (last->next.get() != nullptr)
            last = last->next.get();
        EXPECT_EQ(last->eventIndex, 1) << "enterFrame";
        EXPECT_EQ(root->handleClipEvent(kLoad, false, nullptr), 1) << "a new frame";
    });
}

// A clip with a release handler acts as a button: from SWF 6 on, release
// (index 11) shows its "_over" frame; SWF 5 content does not jump.
TEST_F(LegacyActionTagsTest, AButtonLikeClipJumpsToItsOverFrameOnReleaseFromSwf6On) {
    const struct {
        uint8_t version;
        int32_t expectedFrame;
    } cases[] = {{6, 2}, {5, 0}};
    for (const auto& c : cases) {
        SwfTimelineWriter timeline;
        for (const char* label : {"_up", "_down", "_OVER"}) {
            timeline.frameLabel(label);
            timeline.showFrame();
        }
        timeline.end();
        withRoot(timeline, c.version, 3, [&](CorePlayer& player, ScriptPlayer* root) {
            root->advanceFrame(1, false);
            ASSERT_NE(root->legacyObject(), nullptr);
            player.defineNativeFunction(root->legacyObject(), "onRelease", [](NativeCallInfo*) {}, 0);
            constexpr uint32_t kRelease = 1u << 11;
            const int queued = root->handleClipEvent(kRelease, false, nullptr);
            EXPECT_EQ(root->currentFrame(), c.expectedFrame) << "SWF " << int(c.version);
            EXPECT_EQ(queued, c.version >= 6 ? 1 : 0) << "SWF " << int(c.version);
        });
    }
}

// A PlaceObject2 of sprite `id` at depth 1 whose clip actions hold one
// record per event, each a stop action; event flags are 16 bits below SWF 6.
SwfBuffer placeWithClipActions(uint16_t id, uint8_t version, const std::vector<uint32_t>& events) {
    const int flagBytes = version >= 6 ? 4 : 2;
    auto flags = [&](SwfBuffer& body, uint32_t value) {
        for (int i = 0; i < flagBytes; i++)
            body.ui8(uint8_t(value >> (8 * i)));
    };
    SwfBuffer body;
    body.ui8(0x80 | 0x02);  // clip actions, character
    body.ui16(1);
    body.ui16(id);
    body.ui16(0);  // reserved
    uint32_t all = 0;
    for (uint32_t event : events)
        all |= event;
    flags(body, all);
    for (uint32_t event : events) {
        flags(body, event);
        body.ui32(2);
        body.ui8(0x07);
        body.ui8(0x00);
    }
    flags(body, 0);
    return body;
}

// Root timeline: sprite 5 of one empty frame, then frame 0 with a DoAction
// and the placement.
SwfTimelineWriter placingTimeline(uint8_t version, const std::vector<uint32_t>& events) {
    SwfTimelineWriter sprite;
    sprite.showFrame();
    sprite.end();
    SwfTimelineWriter timeline;
    timeline.defineSprite(5, 1, sprite);
    timeline.tag(kDoActionCode, actionBytes({0x07, 0x00}));
    timeline.tag(kPlaceObject2Code, placeWithClipActions(5, version, events));
    timeline.showFrame();
    timeline.end();
    return timeline;
}

ScriptThread* placedSpriteTimeline(ScriptPlayer* root) {
    SObject* node = root->rootNode() != nullptr ? root->rootNode()->firstChild() : nullptr;
    ScriptThread* timeline = node != nullptr ? node->thread() : nullptr;
    return timeline != nullptr && timeline->rootNode() == node ? timeline : nullptr;
}

// The place record's clip actions belong to the sprite's timeline: an
// event queues the record's own actions, whatever the version's flag width.
TEST_F(LegacyActionTagsTest, APlacedSpritesClipActionsAnswerItsClipEvents) {
    for (uint8_t version : {uint8_t(5), uint8_t(6)}) {
        withRoot(placingTimeline(version, {kEnterFrameEvent}), version, 1,
                 [&](CorePlayer& player, ScriptPlayer* root) {
                     root->advanceFrame(1, false);
                     ScriptThread* sprite = placedSpriteTimeline(root);
                     ASSERT_NE(sprite, nullptr) << "SWF " << int(version);
                     ASSERT_NE(sprite->clipActions(), nullptr);
                     ActionList* normal = player.actionQueue(kNormalActions);
                     const uint32_t before = normal->count();
                     EXPECT_EQ(sprite->handleClipEvent(kEnterFrameEvent, false, nullptr), 1);
                     ASSERT_EQ(normal->count(), before + 1) << "SWF " << int(version);
                     const ActionRecord* last = normal->head();
                     while (last->next.get() != nullptr)
                         last = last->next.get();
                     EXPECT_EQ(last->target.get(), sprite);
                     EXPECT_EQ(last->lengthLimit, 2) << "the record's actions";
                     EXPECT_EQ(last->code[last->codeOffset], 0x07);
                 });
    }
}

// Placing a sprite delivers its construct event: with a construct record
// the player runs (here: empties) its queues, the frame's DoAction entry
// with them; without one nothing runs.
TEST_F(LegacyActionTagsTest, PlacingASpriteDeliversConstructAndRunsTheQueuesWhenItHasActions) {
    const struct {
        const char* name;
        std::vector<uint32_t> events;
        uint32_t left;
    } cases[] = {{"construct record", {kConstructEvent}, 0}, {"enter-frame record only", {kEnterFrameEvent}, 1}};
    for (const auto& c : cases) {
        withRoot(placingTimeline(7, c.events), 7, 1, [&](CorePlayer& player, ScriptPlayer* root) {
            root->advanceFrame(1, false);
            ScriptThread* sprite = placedSpriteTimeline(root);
            ASSERT_NE(sprite, nullptr) << c.name;
            EXPECT_NE(sprite->oneShotClipEvents() & kConstructEvent, 0u) << c.name;
            EXPECT_EQ(player.actionQueue(kNormalActions)->count(), c.left) << c.name;
        });
    }
}

}  // namespace
