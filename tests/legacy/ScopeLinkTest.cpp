#include "legacy/ScopeLink.h"

#include <gtest/gtest.h>

#include "legacy/ScriptObjectHandle.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;

class ScopeLinkTest : public LegacyTest {};

TEST_F(ScopeLinkTest, ASeventeenthLinkIsRefused) {
    withContent(7, [&](CorePlayer& player) {
        ScopeLink* chain = nullptr;
        for (int i = 0; i < 16; i++) {
            ScopeLink* longer = player.newScriptObject(0)->newScopeLink(chain, i, 0);
            ASSERT_NE(longer, chain) << "link " << i + 1;
            chain = longer;
        }
        EXPECT_EQ(chain->length(), 16);
        EXPECT_EQ(player.newScriptObject(0)->newScopeLink(chain, 16, 0), chain);
        EXPECT_EQ(chain->length(), 16);
    });
}

TEST_F(ScopeLinkTest, ALinkCountsItsObjectUnlessToldNotTo) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* counted = player.newScriptObject(0);
        ScriptObject* uncounted = player.newScriptObject(0);
        ScopeLink* inner = counted->newScopeLink(nullptr, 1, 0);
        ScopeLink* outer = uncounted->newScopeLink(inner, 2, 1);
        EXPECT_EQ(counted->refCount(), 1u);
        EXPECT_EQ(uncounted->refCount(), 0u);
        EXPECT_EQ(outer->next(), inner);
        EXPECT_EQ(outer->handle()->object(), uncounted);
        EXPECT_EQ(outer->value1(), 2);
    });
}

TEST_F(ScopeLinkTest, TheTimelineOfTheFirstClipInScope) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* plain = player.newScriptObject(0);
        ScriptAtom clip;
        clip.setMovieClip(player.rootPlayer());
        ScriptObject* clipObject = clip.clipHandle()->object();
        ScopeLink* chain = clipObject->newScopeLink(nullptr, 0, 0);
        chain = plain->newScopeLink(chain, 0, 0);
        EXPECT_EQ(chain->findTimeline(), player.rootPlayer());
        EXPECT_EQ(plain->newScopeLink(nullptr, 0, 0)->findTimeline(), nullptr);
    });
}

}  // namespace
