// The legacy stage, keyboard, mouse and platform natives (classes 666, 800,
// 5, 13, 9, 1999, 2198, 2401) on a small stage with a headless view: the
// layout flags, the full-screen rectangle and size, the last key, the
// cursor, and the answers of a platform without an input-method client,
// host page or library cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;

enum : intptr_t {
    kStageTestScaleMode = 1,
    kStageTestSetScaleMode = 2,
    kStageTestAlign = 3,
    kStageTestSetAlign = 4,
    kStageTestSourceRect = 100,
    kStageTestSetSourceRect = 101,
    kStageTestFullScreenWidth = 102,
    kStageTestFullScreenHeight = 104,
};

class StageKeyNativesTest : public LegacyTest {
protected:
    // body(player, list) for SWF 8 content run by the application, with the
    // root movie's object in its context.
    template <class Body>
    void withStage(Body&& body) {
        withContent(8, [&](CorePlayer& player) {
            SecurityContext* context = player.securityContexts().getApplicationContext(player.gc());
            if (ScriptObject* root = player.rootPlayer()->legacyObject())
                root->setSecurityContext(context);
            player.setCurrentSecurityContext(context);
            ASSERT_NE(player.rootPlayer()->displayList(), nullptr);
            body(player, *player.rootPlayer()->displayList());
        });
    }

    // A call from the root timeline.
    static ScriptAtom call(CorePlayer& player, NativeFunction dispatcher, intptr_t method,
                           std::initializer_list<ScriptAtom> arguments = {}) {
        std::vector<ScriptAtom> argv(arguments);
        NativeCallInfo info{};
        info.player = &player;
        info.timeline = player.rootPlayer();
        info.argc = int32_t(argv.size());
        info.argv = argv.data();
        info.methodIndex = method;
        dispatcher(&info);
        return info.result;
    }

    static SecurityContext* remoteContext(CorePlayer& player) {
        UrlResolution url;
        EXPECT_TRUE(url.set("http://elsewhere.example/m.swf"));
        return player.securityContexts().getContext(player.gc(), url, 8, true,
                                                    SecurityContextTable::kDefaultHint, nullptr);
    }
};

TEST_F(StageKeyNativesTest, ScaleModeAndAlignmentStoreTheirBitsAndReadBackTheirNames) {
    withStage([&](CorePlayer& player, DisplayList& list) {
        const struct {
            intptr_t write;
            const char* text;
            uint32_t bits;
            uint32_t mask;
            intptr_t read;
            const char* readBack;
        } rows[] = {
            {kStageTestSetScaleMode, "NOSCALE", StageCamera::kNoScale, StageCamera::kScaleModeMask,
             kStageTestScaleMode, "noScale"},
            {kStageTestSetScaleMode, "fit", StageCamera::kShowAll, StageCamera::kScaleModeMask,
             kStageTestScaleMode, "showAll"},
            {kStageTestSetScaleMode, "exactfit", StageCamera::kExactFit, StageCamera::kScaleModeMask,
             kStageTestScaleMode, "exactFit"},
            {kStageTestSetAlign, "tl", 0x50, 0xF0, kStageTestAlign, "LT"},
            {kStageTestSetAlign, "b?R", 0xA0, 0xF0, kStageTestAlign, "RB"},
            {kStageTestSetAlign, "", 0, 0xF0, kStageTestAlign, ""},
        };
        for (const auto& row : rows) {
            call(player, &StageNatives::dispatch, row.write, {stringOf(player, row.text)});
            EXPECT_EQ(list.layoutFlags() & row.mask, row.bits) << row.text;
            EXPECT_EQ(textOf(call(player, &StageNatives::dispatch, row.read)), row.readBack) << row.text;
        }
        // Content that may not access the root movie changes nothing.
        player.setCurrentSecurityContext(remoteContext(player));
        call(player, &StageNatives::dispatch, kStageTestSetScaleMode, {stringOf(player, "noBorder")});
        EXPECT_EQ(list.layoutFlags() & StageCamera::kScaleModeMask, StageCamera::kExactFit);
    });
}

TEST_F(StageKeyNativesTest, AFullScreenSourceRectangleOfNegativeWidthIsNone) {
    withStage([&](CorePlayer& player, DisplayList&) {
        ScriptObject* rect = newKeptObject(player);
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, double>>{{"x", 1}, {"y", 2}, {"width", 10}, {"height", 20}})
            rect->setNumberMember(name, value);
        call(player, &StageNatives::dispatch, kStageTestSetSourceRect, {ScriptAtom::ofObject(rect)});
        const ScriptAtom stored = call(player, &StageNatives::dispatch, kStageTestSourceRect);
        ASSERT_TRUE(stored.isObject());
        EXPECT_EQ(numberValueOf(memberValue(stored.objectValue(), player, "xMax")), 11);
        EXPECT_EQ(numberValueOf(memberValue(stored.objectValue(), player, "yMin")), 2);

        rect->setNumberMember("width", -5);
        call(player, &StageNatives::dispatch, kStageTestSetSourceRect, {ScriptAtom::ofObject(rect)});
        EXPECT_TRUE(call(player, &StageNatives::dispatch, kStageTestSourceRect).isNull());
    });
}

TEST_F(StageKeyNativesTest, TheFullScreenSizeFollowsTheViewsScaleAndAspect) {
    withStage([&](CorePlayer& player, DisplayList& list) {
        EXPECT_TRUE(call(player, &StageNatives::dispatch, kStageTestFullScreenWidth).isUndefined())
            << "no view";
        display_testing::HeadlessViewClient client(640, 1136);
        coreplayer::View view(&list, &client);
        list.camera().stageScale = 2;
        const struct {
            const char* aspect;
            int32_t code;
            double width, height;
        } rows[] = {
            {"portrait", 1, 568, 320},
            {"landscape", 2, 320, 568},
        };
        for (const auto& row : rows) {
            view.setAspectRatio(row.aspect);
            ASSERT_EQ(view.aspectRatio(), row.code);
            EXPECT_EQ(numberValueOf(call(player, &StageNatives::dispatch, kStageTestFullScreenWidth)),
                      row.width);
            EXPECT_EQ(numberValueOf(call(player, &StageNatives::dispatch, kStageTestFullScreenHeight)),
                      row.height);
        }
        EXPECT_FALSE(call(player, &ViewClientTestNative::dispatch, 0).booleanValue())
            << "the view has a client";
    });
}

TEST_F(StageKeyNativesTest, TheLastKeyGivesItsCharacterToItsOwnContextOnly) {
    withStage([&](CorePlayer& player, DisplayList&) {
        const bool none[4] = {};
        const bool more[2] = {};
        const struct {
            int32_t key;
            bool special;
            double ascii;
        } rows[] = {
            {ZarvoKey::kEscapeKey, true, 27},
            {ZarvoKey::kLeftKey, true, 0},
            {ZarvoKey::kDeleteKey, true, 127},
            {'a', false, 'a'},
        };
        for (const auto& row : rows) {
            player.noteKeyPress(ZarvoKey(row.key, row.special, none, false, more, 0),
                                player.currentSecurityContext());
            EXPECT_EQ(numberValueOf(call(player, &KeyNatives::dispatch, 0)), row.ascii) << row.key;
        }
        EXPECT_EQ(numberValueOf(call(player, &KeyNatives::dispatch, 1)), 65) << "the key code of a";
        EXPECT_FALSE(call(player, &KeyNatives::dispatch, 2, {numberOf(player, 65)}).booleanValue());
        // Content of another domain than the one that heard the key.
        player.setCurrentSecurityContext(remoteContext(player));
        EXPECT_EQ(numberValueOf(call(player, &KeyNatives::dispatch, 0)), 0);
        EXPECT_FALSE(call(player, &KeyNatives::dispatch, 4).booleanValue());
    });
}

TEST_F(StageKeyNativesTest, HidingTheMouseAnswersThePreviousVisibility) {
    withStage([&](CorePlayer& player, DisplayList&) {
        EXPECT_EQ(numberValueOf(call(player, &MouseNatives::dispatch, 1)), 1);
        EXPECT_EQ(numberValueOf(call(player, &MouseNatives::dispatch, 1)), 0);
        EXPECT_EQ(numberValueOf(call(player, &MouseNatives::dispatch, 0)), 0);
        EXPECT_FALSE(player.isCursorHidden());
        player.setCursorLocked(true);
        EXPECT_EQ(numberValueOf(call(player, &MouseNatives::dispatch, 1)), 1);
        EXPECT_FALSE(player.isCursorHidden()) << "a locked cursor only records the hide";
        EXPECT_TRUE(player.isCursorHideRequested());
    });
}

TEST_F(StageKeyNativesTest, APlatformWithoutClientHostPageOrCacheAnswersPlainly) {
    withStage([&](CorePlayer& player, DisplayList&) {
        EXPECT_FALSE(call(player, &InputMethodNatives::dispatch, 0).booleanValue());
        ScriptAtom yes;
        yes.setBool(true);
        EXPECT_FALSE(call(player, &InputMethodNatives::dispatch, 1, {yes}).booleanValue());
        EXPECT_EQ(textOf(call(player, &InputMethodNatives::dispatch, 2)), "UNKNOWN");

        player.setUpdateAfterEvent(false);
        call(player, &UpdateRequestNative::dispatch, 7);
        EXPECT_TRUE(player.updateAfterEvent());

        EXPECT_EQ(numberValueOf(call(player, &LibraryCacheNatives::dispatch, 207)), 0);
        EXPECT_TRUE(call(player, &LibraryCacheNatives::dispatch, 206).isUndefined());
        const ScriptAtom hostPage = call(player, &HostPageQueryNative::dispatch, 101);
        EXPECT_TRUE(hostPage.isBoolean() && !hostPage.booleanValue()) << "there is no host page";

        player.setCurrentSecurityContext(remoteContext(player));
        EXPECT_TRUE(call(player, &LibraryCacheNatives::dispatch, 207).isUndefined())
            << "only for the application";
        EXPECT_TRUE(call(player, &HostPageQueryNative::dispatch, 101).isUndefined());
    });
}

}  // namespace
