// Timelines: frames stepped and sought through their tags, the End tag,
// waiting for bytes, labels and scenes, and the dictionary the definition
// tags fill.
#include <gtest/gtest.h>

#include <vector>

#include "content/SCharacter.h"
#include "content/SceneData.h"
#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "tests/content/ContentTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace SwfGen;
using content_testing::feedSwf;

class TimelineTest : public player_testing::PlayerTest {
protected:
    // The timeline's tags as the player's root content (no script content).
    template <class Body>
    void withTimeline(const SwfTimelineWriter& timeline, uint16_t frames, Body&& body) {
        SwfHeader header;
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

SwfTimelineWriter framesOf(int count) {
    SwfTimelineWriter timeline;
    for (int i = 0; i < count; i++) {
        timeline.frameLabel("f" + std::to_string(i));
        timeline.showFrame();
    }
    timeline.end();
    return timeline;
}

TEST_F(TimelineTest, OneFrameThenEndAdvancesToFrameZeroThenStopsAtTheEnd) {
    withTimeline(framesOf(1), 1, [](CorePlayer&, ScriptPlayer* root) {
        EXPECT_EQ(root->currentFrame(), -1);
        EXPECT_TRUE(root->isPlaying());
        EXPECT_EQ(root->advanceFrame(1, false), ScriptThread::kStepDone);
        EXPECT_EQ(root->currentFrame(), 0);
        // Looping, but at frame 0: it stops instead of rewinding.
        EXPECT_EQ(root->advanceFrame(1, false), ScriptThread::kStepEnd);
        EXPECT_EQ(root->currentFrame(), 0);
        EXPECT_FALSE(root->isPlaying());
        EXPECT_EQ(root->advanceFrame(1, false), ScriptThread::kStepDone);  // stopped: nothing
    });
}

TEST_F(TimelineTest, ALoopingTimelineRewindsAtItsEnd) {
    withTimeline(framesOf(3), 3, [](CorePlayer&, ScriptPlayer* root) {
        for (int frame = 0; frame < 3; frame++) {
            root->advanceFrame(1, false);
            EXPECT_EQ(root->currentFrame(), frame);
            EXPECT_STREQ(root->currentLabel(), ("f" + std::to_string(frame)).c_str());
        }
        root->advanceFrame(1, false);
        EXPECT_EQ(root->currentFrame(), 0);
        EXPECT_STREQ(root->currentLabel(), "f0");
        EXPECT_TRUE(root->isPlaying());
    });
}

TEST_F(TimelineTest, GotoFrameStopsAndSeeksANegativeFrameToFrameZero) {
    withTimeline(framesOf(3), 3, [](CorePlayer&, ScriptPlayer* root) {
        root->advanceFrame(3, false);
        EXPECT_EQ(root->currentFrame(), 2);
        root->gotoFrame(-3);
        EXPECT_EQ(root->currentFrame(), 0);
        EXPECT_FALSE(root->isPlaying());
        root->gotoFrame(1);
        EXPECT_EQ(root->currentFrame(), 1);
        root->play(false);
        EXPECT_TRUE(root->isPlaying());
        root->advanceFrame(1, false);
        EXPECT_EQ(root->currentFrame(), 2);
    });
}

TEST_F(TimelineTest, LabelsAreFoundExactlyOrIgnoringCase) {
    withTimeline(framesOf(3), 3, [](CorePlayer&, ScriptPlayer* root) {
        EXPECT_EQ(root->findFrameLabel("f2", 0, true), 2);
        EXPECT_EQ(root->findFrameLabel("F2", 0, true), -1);
        EXPECT_EQ(root->findFrameLabel("F2", 0, false), 2);
        EXPECT_EQ(root->findFrameLabel("f0", 1, true), -1);
        EXPECT_STREQ(root->labelOfFrame(1), "f1");
        EXPECT_EQ(root->labelOfFrame(5), nullptr);
        EXPECT_EQ(root->currentFrame(), -1) << "the scans leave the timeline alone";
    });
}

TEST_F(TimelineTest, AnIncompleteTagWaitsAtItsStartAndResumesWithMoreBytes) {
    SwfTimelineWriter timeline;
    timeline.defineBinaryData(1, std::vector<uint8_t>(300, 7));
    timeline.showFrame();
    timeline.end();
    SwfHeader header;
    const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        root->parseSwfHeader(file.data(), 100, nullptr, true);
        const int32_t tagStart = root->parser().position;
        EXPECT_EQ(root->processTag(), ScriptThread::kStepWaiting);
        EXPECT_EQ(root->parser().position, tagStart);
        EXPECT_EQ(root->findCharacter(1), nullptr);
        root->parseSwfHeader(file.data() + 100, int32_t(file.size() - 100), nullptr, false);
        EXPECT_EQ(root->processTag(), ScriptThread::kStepDone);
        EXPECT_NE(root->findCharacter(1), nullptr);
    }));
}

TEST_F(TimelineTest, AMalformedTagHeaderIsTheContentError) {
    SwfTimelineWriter timeline;
    timeline.showFrame();
    SwfBuffer tags;
    tags.append(timeline.tags());
    tags.ui16(2 << 6 | 0x3F);  // a long length of 2^31
    tags.ui32(0x80000000u);
    SwfHeader header;
    const std::vector<uint8_t> file = writeSwfFile(header, tags, SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        feedSwf(root, file);
        EXPECT_EQ(root->advanceFrame(1, false), ScriptThread::kStepDone);
        EXPECT_EQ(root->advanceFrame(1, false), -1);
        EXPECT_TRUE(player.isQuitRequested());
        EXPECT_FALSE(root->isPlaying());
    }));
}

// ---- The dictionary ----------------------------------------------------------------

TEST_F(TimelineTest, TheFirstDefinitionOfAnIdWins) {
    SwfTimelineWriter timeline;
    timeline.defineShape(1, SRECT{0, 100, 0, 100});
    timeline.defineShape(1, SRECT{0, 900, 0, 900});
    timeline.defineShape(5, SRECT{0, 20, 0, 40});
    timeline.defineShape(133, SRECT{0, 40, 0, 20});
    timeline.showFrame();
    timeline.end();
    withTimeline(timeline, 1, [](CorePlayer&, ScriptPlayer* root) {
        root->advanceFrame(1, false);
        SCharacter* shape = root->findCharacter(1);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->kind(), SCharacter::kShape);
        EXPECT_EQ(shape->tagCode(), 2);
        EXPECT_EQ(shape->bounds.xmax, 100);
        EXPECT_EQ(shape->edgeBounds.xmax, 100);
        // Ids 5 and 133 share a bucket.
        ASSERT_NE(root->findCharacter(5), nullptr);
        ASSERT_NE(root->findCharacter(133), nullptr);
        EXPECT_EQ(root->findCharacter(5)->bounds.ymax, 40);
        EXPECT_EQ(root->findCharacter(133)->bounds.ymax, 20);
        EXPECT_EQ(root->findCharacter(6), nullptr);
    });
}

TEST_F(TimelineTest, AFreedIdCanBeDefinedAgainAndItsOldRecordLivesOn) {
    SwfTimelineWriter timeline;
    timeline.defineBinaryData(3, {1, 2, 3});
    timeline.freeCharacter(3);
    timeline.defineBinaryData(3, {4, 5});
    timeline.showFrame();
    timeline.end();
    withTimeline(timeline, 1, [](CorePlayer&, ScriptPlayer* root) {
        root->processTag();
        SCharacter* old = root->findCharacter(3);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->dataLength(), 3);
        EXPECT_EQ(root->parser().data()[old->dataPosition()], 1);
        root->processTag();
        EXPECT_EQ(root->findCharacter(3), nullptr);
        EXPECT_EQ(old->id(), SCharacter::kRetiredId);
        root->processTag();
        SCharacter* fresh = root->findCharacter(3);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        EXPECT_EQ(fresh->dataLength(), 2);
    });
}

TEST_F(TimelineTest, DefinitionsRecordWhereTheirBytesLie) {
    SwfTimelineWriter sprite;
    sprite.showFrame();
    sprite.showFrame();
    sprite.end();
    SwfTimelineWriter timeline;
    timeline.defineBits(2, {9, 9, 9, 9});
    timeline.defineSprite(4, 2, sprite);
    timeline.defineVideoStream(6, 5, 32, 16);
    timeline.showFrame();
    timeline.videoFrame(6, 7, {1, 2, 3});
    timeline.showFrame();
    timeline.end();
    withTimeline(timeline, 2, [](CorePlayer&, ScriptPlayer* root) {
        root->advanceFrame(2, false);
        const uint8_t* data = root->parser().data();
        SCharacter* bitmap = root->findCharacter(2);
        ASSERT_NE(bitmap, nullptr);
        // The data starts at the long tag header and its id.
        EXPECT_EQ(data[bitmap->dataPosition()], uint8_t(20 << 6 | 0x3F));
        EXPECT_EQ(bitmap->dataLength(), 8 + 4);
        SCharacter* clip = root->findCharacter(4);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->kind(), SCharacter::kSprite);
        EXPECT_EQ(clip->frameCount, 2);
        EXPECT_EQ(clip->dataLength(), 6);  // two ShowFrames and End
        SCharacter* video = root->findCharacter(6);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->bounds.xmax, 640);
        EXPECT_EQ(video->bounds.ymax, 320);
        // Frame 7 of a five-frame stream fills entry 2.
        EXPECT_EQ(video->videoFrames[2].length, 3);
        EXPECT_EQ(data[video->videoFrames[2].position], 1);
    });
}

TEST_F(TimelineTest, ScriptLimitsSetTheRecursionDepthAndACappedTimeout) {
    for (uint16_t seconds : {uint16_t(90), uint16_t(20), uint16_t(0)}) {
        SwfTimelineWriter timeline;
        timeline.scriptLimits(1000, seconds);
        timeline.showFrame();
        timeline.end();
        withTimeline(timeline, 1, [&](CorePlayer& player, ScriptPlayer* root) {
            root->advanceFrame(1, false);
            EXPECT_EQ(player.maxRecursionDepth(), 1000);
            const int32_t expected = seconds == 90 ? 60000 : seconds == 20 ? 20000 : 15000;
            EXPECT_EQ(player.getScriptTimeoutMs(), expected) << seconds;
        });
    }
}

TEST_F(TimelineTest, ScenesTakeTheirFramesUpToTheNextScene) {
    SwfTimelineWriter timeline;
    timeline.scenesAndLabels({{0, "intro"}, {10, "main"}}, {{3, "go"}});
    timeline.showFrame();
    timeline.end();
    withTimeline(timeline, 25, [](CorePlayer&, ScriptPlayer* root) {
        root->advanceFrame(1, false);
        SceneData* scenes = root->sceneData();
        ASSERT_NE(scenes, nullptr);
        ASSERT_EQ(scenes->sceneCount(), 2);
        EXPECT_STREQ(scenes->scene(0).name, "intro");
        EXPECT_EQ(scenes->scene(0).frameCount, 10);
        EXPECT_EQ(scenes->scene(1).frameCount, 15);
        ASSERT_EQ(scenes->labelCount(), 1);
        EXPECT_EQ(scenes->label(0).frame, 3);
        EXPECT_STREQ(scenes->label(0).name, "go");
    });
}

TEST_F(TimelineTest, AContentsHandleReadsNullOnceTheContentIsGone) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* content = ScriptPlayer::create(&player);
        ScriptPlayerHandle* handle = content->getScriptPlayerHandle();
        EXPECT_EQ(content->getScriptPlayerHandle(), handle);
        handle->count++;  // a holder's reference
        EXPECT_EQ(handle->content, content);
        delete content;
        EXPECT_EQ(handle->content, nullptr);
        ScriptPlayerHandle::release(handle);
    }));
}

TEST_F(TimelineTest, UnloadingDropsTheTagsTheDictionaryAndTheLegacyObjectsMembers) {
    withTimeline(framesOf(2), 2, [](CorePlayer& player, ScriptPlayer* root) {
        root->advanceFrame(1, false);
        ASSERT_EQ(root->currentFrame(), 0);
        ScriptObject* legacy = player.newScriptObject(ScriptObject::kIndexThreshold);
        root->setLegacyObject(legacy);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
            ASSERT_TRUE(legacy->setNumberMember(name, 1));
        root->reset();
        EXPECT_EQ(legacy->memberCount(), 0u);
        EXPECT_EQ(legacy->findMemberByName("a"), nullptr);
        EXPECT_EQ(legacy->prototypeCache(), nullptr);
        EXPECT_EQ(root->currentFrame(), -1);
        EXPECT_EQ(root->loadedLength(), 0);
        EXPECT_EQ(root->declaredLength(), -1);
        EXPECT_FALSE(root->isHeaderTailRead());
        EXPECT_EQ(root->advanceFrame(1, false), ScriptThread::kStepWaiting);
    });
}

TEST_F(TimelineTest, TheRootStartsOnceItsFirstFrameIsLoaded) {
    // Bytes that do not compress: the compressed file arrives as slowly.
    std::vector<uint8_t> noise(100);
    uint32_t seed = 7;
    for (uint8_t& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    SwfTimelineWriter timeline;
    timeline.defineBinaryData(1, noise);
    timeline.showFrame();
    timeline.defineBinaryData(2, noise);
    timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.frameCount = 2;
    for (SwfCompression compression : {SwfCompression::None, SwfCompression::Zlib}) {
        const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), compression);
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            std::vector<int32_t> frames;
            for (size_t at = 0; at < file.size(); at += 40) {
                const size_t n = std::min<size_t>(40, file.size() - at);
                root->parseSwfHeader(file.data() + at, int32_t(n), nullptr, at + n < file.size());
                root->checkLoadedFrames();
                frames.push_back(root->currentFrame());
            }
            // Waiting while the first frame's bytes are missing, then frame 0
            // and no further: the frame step plays on.
            EXPECT_EQ(frames.front(), -1) << int(compression);
            EXPECT_EQ(frames.back(), 0) << int(compression);
            EXPECT_TRUE(root->isRootStarted());
            EXPECT_NE(root->findCharacter(1), nullptr);
            EXPECT_EQ(root->findCharacter(2), nullptr);
        }));
    }
}

}  // namespace
